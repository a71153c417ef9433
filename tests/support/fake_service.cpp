/*
 * Accepts connections, gathers bytes until a whole HTTP request has arrived, logs it, and answers
 * it from tables that the setters fill. Control runs from onNewConnection() through onReadyRead()
 * and handle(), which may wait, to respond(), which picks the answer, and send(), which writes it
 * and closes the connection. Delays and faults are looked up by the same key, the operation name
 * or else the path. The port outlives stop(), so restart() can try to take it again.
 */
#include "fake_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace orv::test {

namespace {
// The phrase is for human readers; a status not listed, such as 503, goes out with the filler
// word, and the number still tells the client the outcome.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace

FakeService::FakeService(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
    // Port 0 lets the system choose a free port, so the real one has to be read back before
    // baseUrl() can name it.
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
}

FakeService::~FakeService()
{
    stop();
}

QUrl FakeService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// On failure nothing is listening any more and m_port keeps its former value. On success,
// addresses handed out earlier by addFile() or setRoute() still carry the old port.
bool FakeService::listenOn(quint16 port)
{
    m_server.close();
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FakeService::setOperation(const QString &s, const QJsonValue &data)
{
    QJsonObject o;
    o.insert(QStringLiteral("data"), data);
    setOperationRaw(s, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void FakeService::setOperationRaw(const QString &s, const QByteArray &body, int status)
{
    // The body is captured by value, so the answer stays the same until the operation is set
    // again.
    m_operations.insert(s, [body, status](const Request &) {
        Response r;
        r.status = status;
        r.body = body;
        return r;
    });
}

void FakeService::setOperationHandler(const QString &s, Handler handler)
{
    m_operations.insert(s, std::move(handler));
}

void FakeService::removeOperation(const QString &s)
{
    m_operations.remove(s);
}

QUrl FakeService::addFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    m_files.insert(path, File{bytes, contentType});
    QUrl u = baseUrl();
    u.setPath(path);
    return u;
}

void FakeService::removeFile(const QString &path)
{
    m_files.remove(path);
}

QUrl FakeService::setRoute(const QString &path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
    QUrl u = baseUrl();
    u.setPath(path);
    return u;
}

void FakeService::setSocketPrefix(const QString &prefix, SocketHandler handler)
{
    m_socketPrefixes.insert(prefix, std::move(handler));
}

void FakeService::setFault(const QString &operationOrPath, Fault f)
{
    if (f == Fault::None)
        m_faults.remove(operationOrPath);
    else
        m_faults.insert(operationOrPath, f);
}

// Delays go too, so one call brings back prompt, unspoiled answers.
void FakeService::clearFaults()
{
    m_faults.clear();
    m_delays.clear();
}

void FakeService::setDelay(const QString &operationOrPath, int ms)
{
    if (ms <= 0)
        m_delays.remove(operationOrPath);
    else
        m_delays.insert(operationOrPath, ms);
}

QStringList FakeService::requests() const
{
    QStringList l;
    for (const Request &r : m_log)
        l << r.method + QLatin1Char(' ') + r.target;
    return l;
}

void FakeService::clearRequests()
{
    m_log.clear();
}

void FakeService::stop()
{
    m_server.close();
    // abort() emits disconnected at once, and that handler edits m_sockets; looping over a copy
    // keeps the iteration valid. The QPointer entries turn null for sockets already deleted.
    const auto sockets = m_sockets;
    m_sockets.clear();
    for (const auto &s : sockets) {
        if (s) {
            s->abort();
            s->deleteLater();
        }
    }
    m_buffers.clear();
}

// Tries the former port first so that known addresses stay good. If it is taken, a free one is
// used and m_port changes, so callers need to ask baseUrl() again.
bool FakeService::restart()
{
    if (m_server.isListening())
        return true;
    if (m_server.listen(QHostAddress::LocalHost, m_port))
        return true;
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FakeService::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied here.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        m_sockets << s;
        m_buffers.insert(s, {});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            m_sockets.removeAll(s);
            s->deleteLater();
        });
    }
}

void FakeService::onReadyRead(QTcpSocket *socket)
{
    // Without this check, operator[] below would create a new buffer for a socket that was already
    // dropped.
    if (!m_buffers.contains(socket))
        return;
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    // The blank line ends the headers. A request may arrive in several pieces, so until it is
    // whole the bytes stay in the buffer and the next readyRead starts the parse again from the
    // beginning.
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    Request req;
    // value() gives an empty string for a missing part, so a malformed request line yields empty
    // fields and no out-of-range access.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = QString::fromLatin1(first.value(0));
    req.target = QString::fromLatin1(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // No Content-Length reads as 0, so such a request is complete at the blank line. With the
    // blank line at offset 60 and a length of 10, the parse waits for 74 bytes.
    const qint64 length = req.headers.value("content-length").toLongLong();
    if (buf.size() - (end + 4) < length)
        return; // wait for the body
    req.body = buf.mid(end + 4, length);
    buf.clear();
    req.path = QUrl(req.target).path();
    // Logged before any delay or fault is applied, so a request that is stalled or never answered
    // is still counted.
    m_log << req;
    emit requestReceived(req.method + QLatin1Char(' ') + req.target);
    handle(socket, req);
}

void FakeService::handle(QTcpSocket *socket, const Request &req)
{
    const QString op = QUrlQuery(QUrl(req.target)).queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded);
    // "/?s=A.B" gives the key "A.B", while "/files/a.wav?s=A.B" gives "/files/a.wav". respond()
    // must derive its key the same way, or delays and faults would follow different names.
    const QString key = req.path == QLatin1String("/") && !op.isEmpty() ? op : req.path;
    const int delay = m_delays.value(key, 0);
    if (delay <= 0) {
        respond(socket, req);
        return;
    }
    // The client may leave during the wait and the socket be deleted; the guard then reads null
    // and no answer is tried. With this object as the timer's context, the call is also dropped if
    // the service is destroyed first.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delay, this, [this, guard, req] {
        if (guard)
            respond(guard, req);
    });
}

// Looks in a fixed order: socket prefixes, faults, operations, exact routes, files, then 404. An
// operation name with no handler falls through to a route or file at "/".
void FakeService::respond(QTcpSocket *socket, const Request &req)
{
    const QUrl url(req.target);
    const QString op = QUrlQuery(url).queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded);
    const bool isOperation = req.path == QLatin1String("/") && !op.isEmpty();
    const QString key = isOperation ? op : req.path;
    const Fault fault = m_faults.value(key, Fault::None);

    // Prefix handlers come before the faults, so setFault() has no effect on these paths, though
    // setDelay() does. The hash has no set order, so prefixes that overlap give no certain winner.
    for (auto it = m_socketPrefixes.cbegin(); it != m_socketPrefixes.cend(); ++it) {
        if (req.path.startsWith(it.key())) {
            it.value()(socket, req);
            return;
        }
    }

    switch (fault) {
    case Fault::Stall: return; // keep the connection open and say nothing
    case Fault::Status500: send(socket, req, 500, "text/plain", "internal error"); return;
    case Fault::NotFound: send(socket, req, 404, "text/plain", "not found"); return;
    case Fault::Unavailable: send(socket, req, 503, "text/plain", "service unavailable"); return;
    case Fault::InvalidJson: send(socket, req, 200, "application/json", "{\"data\": [ this is not json"); return;
    default: break;
    }
    // This fault does not return above: the normal answer is still built, and send() then writes
    // half of its body.
    const bool cut = fault == Fault::CutBody;

    if (isOperation && m_operations.contains(op)) {
        // value() returns a copy of the handler, so it stays alive even if the call replaces its
        // own entry.
        const Response r = m_operations.value(op)(req);
        send(socket, req, r.status, r.contentType, r.body, r.headers, cut);
        return;
    }
    if (m_routes.contains(req.path)) {
        const Response r = m_routes.value(req.path)(req);
        send(socket, req, r.status, r.contentType, r.body, r.headers, cut, r.withoutLength);
        return;
    }
    if (m_files.contains(req.path)) {
        const File f = m_files.value(req.path);
        const qint64 total = f.bytes.size();
        const QByteArray range = req.headers.value("range");
        // Matches one range; a list of ranges, another unit or a bare "bytes=-" falls through to
        // the whole file with 200.
        static const QRegularExpression re(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
        const auto m = re.match(QString::fromLatin1(range));
        if (!range.isEmpty() && m.hasMatch() && !(m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
            qint64 from;
            qint64 to;
            if (m.captured(1).isEmpty()) { // suffix: the last N bytes
                const qint64 n = m.captured(2).toLongLong();
                // For 10 bytes, "bytes=-3" gives 7 to 9, and "bytes=-50" is held at 0 and gives
                // the whole file, still as 206.
                from = qMax<qint64>(0, total - n);
                to = total - 1;
            } else {
                from = m.captured(1).toLongLong();
                // An end past the file is pulled back: "bytes=4-99" of 10 bytes gives 4 to 9, six
                // bytes, as both ends are included.
                to = m.captured(2).isEmpty() ? total - 1 : qMin(total - 1, m.captured(2).toLongLong());
            }
            // Covers a start past the end, reversed bounds such as "bytes=5-2", a suffix of zero,
            // and an empty file. The reply names the total size so the client can correct its
            // request.
            if (from >= total || from > to) {
                send(socket, req, 416, "text/plain", {}, {{"Content-Range", "bytes */" + QByteArray::number(total)}});
                return;
            }
            send(socket, req, 206, f.contentType, f.bytes.mid(from, to - from + 1),
                 {{"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                                        + QByteArray::number(total)},
                  {"Accept-Ranges", "bytes"}},
                 cut);
            return;
        }
        send(socket, req, 200, f.contentType, f.bytes, {{"Accept-Ranges", "bytes"}}, cut);
        return;
    }
    send(socket, req, 404, "text/plain", "not found");
}

// With cut, the header still announces the full size, so for a body of 100 bytes the client gets
// 50 and then the end of the connection.
void FakeService::send(QTcpSocket *socket, const Request &req, int status, const QByteArray &contentType,
                       const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &extra, bool cut,
                       bool withoutLength)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    if (!withoutLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto &h : extra)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    socket->write(head);
    // HEAD gets the same headers as GET, with the full body's length, but no body.
    if (req.method != QLatin1String("HEAD"))
        socket->write(cut ? body.left(body.size() / 2) : body);
    // Closes once the written bytes have gone out, whereas abort() would throw them away.
    socket->disconnectFromHost();
}

} // namespace orv::test
