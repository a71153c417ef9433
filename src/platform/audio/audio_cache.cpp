/*
 * Plays remote audio through a folder of kept files. resolve turns a web address into the kept
 * file, or into an address on a local HTTP relay that downloads and serves the file at the same
 * time. A request to the relay passes from onClientData to startServing, which attaches the client
 * to the one transfer of its key; arriving bytes are written to a temporary file, and pump sends
 * each client its part from there. A transfer ends in finalizeIfIdle, which keeps the file, or in
 * failTransfer, which discards it. clear blocks new relaying until the folder has been emptied.
 */
#include "platform/audio/audio_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

#include "platform/files/folders.h"
#include "platform/network/http_client.h"
#include "platform/async/off_thread.h"
#include "platform/async/stale_result.h"

Q_LOGGING_CATEGORY(lcAudioCache, "orvella.audio.cache", QtWarningMsg)

namespace orv {

namespace {
constexpr int kInactivityMs = 20000;
constexpr qint64 kChunk = 64 * 1024;
// pump adds a chunk only while less than this is queued on the socket, so at most just under 256 +
// 64 = 320 KiB waits in memory for a slow player.
constexpr qint64 kSocketBacklog = 256 * 1024;
constexpr int kMaxRequestHead = 16 * 1024;

bool isWebAddress(const QUrl &url)
{
    const QString s = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (s == QLatin1String("http") || s == QLatin1String("https"));
}
} // namespace

// One download in progress, shared by the clients that asked for the same key. It is listed in
// m_transfers from the moment its request is sent until it is kept or discarded.
struct AudioCache::Transfer
{
    QString key;
    QString finalPath;
    QString tempPath;
    // Written at its end and read at each client's own position through this one handle, so both
    // sides seek before they touch it.
    QFile file;
    QPointer<QNetworkReply> reply;
    // Set only by a 2xx answer; until then total and contentType mean nothing and no client gets a
    // head.
    bool headersKnown = false;
    bool complete = false;
    qint64 total = -1; // -1: the host gave no length
    qint64 received = 0;
    QByteArray contentType;
    QList<Client *> clients;
};

// One player connection and the single request it makes. m_clients owns it; the transfer's list
// merely refers to it.
struct AudioCache::Client
{
    QTcpSocket *socket = nullptr;
    QByteArray head;
    bool parsed = false;
    bool headSent = false;
    bool hasRange = false;
    qint64 start = 0;
    qint64 end = -1; // inclusive; -1: to the end
    // The offset in the file of the next byte to send, not a count of bytes sent: it begins at
    // start.
    qint64 pos = 0;
    Transfer *transfer = nullptr;
};

AudioCache::AudioCache(QString directory, QObject *parent)
    : QObject(parent), m_dir(directory.isEmpty() ? folders::audioCacheDir() : std::move(directory))
{
    QDir().mkpath(m_dir);
}

void AudioCache::dropClients()
{
    // Taken out first and cut off from us before the abort: an abort emits "disconnected" at
    // once, which would otherwise remove and delete the client in the middle of this loop.
    const QList<Client *> clients = std::exchange(m_clients, {});
    for (Client *c : clients) {
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
        delete c;
    }
}

// Also discards a download that has arrived completely but still has a reader, as it has not been
// renamed yet.
void AudioCache::dropTransfers()
{
    // Likewise: an abort emits "finished" at once.
    const QHash<QString, Transfer *> transfers = std::exchange(m_transfers, {});
    for (Transfer *t : transfers) {
        // Null once the download has finished, when only the file is left to remove.
        if (t->reply) {
            t->reply->disconnect(this);
            t->reply->abort();
            t->reply->deleteLater();
        }
        t->file.close();
        QFile::remove(t->tempPath);
        delete t;
    }
}

AudioCache::~AudioCache()
{
    dropClients();
    dropTransfers();
}

// The first 40 of the 64 hex digits of the SHA-256 of the encoded address. Any difference in the
// address, the query included, gives another key and so another file.
QString AudioCache::keyFor(const QUrl &remote)
{
    const QByteArray digest =
        QCryptographicHash::hash(remote.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(40));
}

QString AudioCache::cacheFilePath(const QUrl &remote) const
{
    // Keep a plain extension: it helps the demuxer guess before it probes.
    QString suffix = QFileInfo(remote.path()).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    // "/a/Track.MP3" ends in ".mp3"; a suffix longer than five characters, or with anything but
    // letters and digits, is left out.
    suffix = plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString();
    return QDir(m_dir).filePath(keyFor(remote) + suffix);
}

// True for finished files only: a download in progress has ".part" after its name.
bool AudioCache::isCached(const QUrl &remote) const
{
    return QFileInfo(cacheFilePath(remote)).isFile();
}

quint16 AudioCache::relayPort() const
{
    return m_server && m_server->isListening() ? m_server->serverPort() : 0;
}

bool AudioCache::ensureServer()
{
    if (m_server && m_server->isListening())
        return true;
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &AudioCache::onConnection);
    }
    // Port 0 lets the system choose a free port. After a failure the server object stays, so the
    // next call tries to listen again without connecting the signal twice.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(lcAudioCache) << "relay cannot listen:" << m_server->errorString();
        return false;
    }
    return true;
}

QUrl AudioCache::resolve(const QUrl &remote)
{
    if (!isWebAddress(remote))
        return {};
    if (m_clearing > 0)
        return remote; // the folder is being emptied: play it uncached
    const QString path = cacheFilePath(remote);
    if (QFileInfo(path).isFile())
        return QUrl::fromLocalFile(path);
    if (!ensureServer())
        return remote; // no relay: play it uncached rather than not at all
    const QString key = keyFor(remote);
    // The relay address carries only the key, a digest that cannot be turned back into the remote
    // address. onClientData refuses keys that are not recorded here.
    m_known.insert(key, remote);
    QUrl relay;
    relay.setScheme(QStringLiteral("http"));
    relay.setHost(QStringLiteral("127.0.0.1"));
    relay.setPort(m_server->serverPort());
    relay.setPath(QLatin1Char('/') + QFileInfo(path).fileName());
    return relay;
}

// Clients and transfers are dropped first, which closes the temporary files before the worker
// deletes them. m_clearing is a count, not a flag, so that when two clears overlap the relay stays
// blocked until both are done.
QCoro::Task<> AudioCache::clear()
{
    dropClients();
    dropTransfers();
    ++m_clearing;
    const Ticket alive = Ticket::whileAlive(this);
    // Only the folder's name goes to the worker, so it may outlive us.
    auto removed = offThread([dir = m_dir] {
        const QFileInfoList entries =
            QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &fi : entries) {
            if (fi.isDir() && !fi.isSymLink())
                QDir(fi.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(fi.absoluteFilePath());
        }
    });
    co_await removed;
    // The cache may have been destroyed during the await, so the ticket is asked before the member
    // is touched.
    if (alive)
        --m_clearing;
}

void AudioCache::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_clearing > 0) {
            // The player reconnecting to an address it was given before the clear: serving it
            // would start a new file in the folder being emptied. It gets the uncached stream
            // on its next load.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *c = new Client;
        c->socket = socket;
        m_clients.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onClientData(c); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, c] { pump(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropClient(c); });
    }
}

// A download left without clients goes on, because finalizeIfIdle releases nothing before it is
// complete; the file is then kept for the next time.
void AudioCache::dropClient(Client *c)
{
    // Finds nothing when the client was already taken out of the list, so a client is deleted only
    // once.
    if (!m_clients.removeOne(c))
        return;
    Transfer *t = c->transfer;
    c->socket->disconnect(this);
    c->socket->deleteLater();
    delete c;
    if (t) {
        t->clients.removeOne(c);
        finalizeIfIdle(t);
    }
}

void AudioCache::onClientData(Client *c)
{
    if (c->parsed) {
        c->socket->readAll();
        return;
    }
    // The head may come in several pieces; it is collected until the blank line that ends it.
    c->head += c->socket->readAll();
    const int endOfHead = c->head.indexOf("\r\n\r\n");
    if (endOfHead < 0) {
        if (c->head.size() > kMaxRequestHead)
            c->socket->abort();
        return;
    }
    c->parsed = true;
    const QList<QByteArray> lines = c->head.left(endOfHead).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    auto refuse = [c](const char *status) {
        c->socket->write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        c->socket->disconnectFromHost();
    };
    if (request.size() < 2 || request[0] != "GET") {
        refuse("405 Method Not Allowed");
        return;
    }
    const QString name = QString::fromLatin1(request[1]).section(QLatin1Char('/'), -1);
    // "GET /ab12.mp3 HTTP/1.1" gives the name "ab12.mp3" and the key "ab12"; the extension plays
    // no part in the lookup.
    const QString key = name.section(QLatin1Char('.'), 0, 0);
    if (!m_known.contains(key)) {
        refuse("404 Not Found");
        return;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.toLower().startsWith("range:"))
            continue;
        static const QRegularExpression range(QStringLiteral("bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)"));
        const auto m = range.match(QString::fromLatin1(line.mid(6)));
        // "bytes=100-199" gives start 100 and end 199, "bytes=100-" leaves end at -1. A range
        // without a start, such as "bytes=-500", is passed over and the whole file is served.
        if (m.hasMatch() && !m.captured(1).isEmpty()) {
            c->hasRange = true;
            c->start = m.captured(1).toLongLong();
            c->end = m.captured(2).isEmpty() ? -1 : m.captured(2).toLongLong();
        }
    }
    startServing(c, key);
}

// Joins the running download of the key or starts one; null when the temporary file cannot be
// opened. Truncate discards what an earlier run may have left under the same name.
AudioCache::Transfer *AudioCache::transferFor(const QString &key)
{
    if (Transfer *t = m_transfers.value(key))
        return t;
    const QUrl remote = m_known.value(key);
    auto *t = new Transfer;
    t->key = key;
    t->finalPath = cacheFilePath(remote);
    t->tempPath = t->finalPath + QStringLiteral(".part");
    t->file.setFileName(t->tempPath);
    if (!t->file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        qCWarning(lcAudioCache) << "cannot write" << t->tempPath;
        delete t;
        return nullptr;
    }
    m_transfers.insert(key, t);
    QNetworkReply *reply = http::manager().get(http::request(remote, kInactivityMs));
    t->reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [t, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Answers outside 2xx, such as an error page, leave headersKnown false, so their length
        // and type are never passed on to a player.
        if (status < 200 || status >= 300)
            return;
        t->headersKnown = true;
        t->total = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                       ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                       : -1;
        t->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, t] { onTransferData(t); });
    connect(reply, &QNetworkReply::finished, this, [this, t] { onTransferFinished(t); });
    return t;
}

void AudioCache::startServing(Client *c, const QString &key)
{
    Transfer *t = transferFor(key);
    if (!t) {
        c->socket->abort();
        return;
    }
    c->transfer = t;
    t->clients.append(c);
    // A client that joins a running download gets its head at once; for a new one onTransferData
    // sends it with the first bytes.
    if (t->headersKnown)
        sendHead(c);
}

void AudioCache::sendHead(Client *c)
{
    Transfer *t = c->transfer;
    QByteArray head;
    const QByteArray type = t->contentType.isEmpty() ? QByteArray("application/octet-stream") : t->contentType;
    if (t->total >= 0) {
        // With a total of 1000, "bytes=200-" becomes end 999, length 800 and "Content-Range: bytes
        // 200-999/1000"; a start of 1000 is refused with 416.
        if (c->end < 0 || c->end >= t->total)
            c->end = t->total - 1;
        if (c->start >= t->total && t->total > 0) {
            c->socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */"
                             + QByteArray::number(t->total) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            // Keeps onTransferData from sending this client a second head while the socket is
            // closing.
            c->headSent = true;
            c->socket->disconnectFromHost();
            return;
        }
        const qint64 length = qMax<qint64>(0, c->end - c->start + 1);
        head = c->hasRange ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: " + type + "\r\nAccept-Ranges: bytes\r\nContent-Length: " + QByteArray::number(length)
                + "\r\n";
        if (c->hasRange)
            head += "Content-Range: bytes " + QByteArray::number(c->start) + '-' + QByteArray::number(c->end) + '/'
                    + QByteArray::number(t->total) + "\r\n";
    } else {
        // Without a known length only the whole stream can be relayed.
        c->hasRange = false;
        c->start = 0;
        c->end = -1;
        head = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    c->socket->write(head);
    c->headSent = true;
    // The start may lie beyond what has been downloaded; pump then sends nothing until the
    // download gets there.
    c->pos = c->start;
    pump(c);
}

// Called both when the download brings new bytes and when the socket has written some, so
// whichever side was holding things up sets it going again.
void AudioCache::pump(Client *c)
{
    Transfer *t = c->transfer;
    if (!t || !c->headSent || c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    while (c->socket->bytesToWrite() < kSocketBacklog) {
        // One past the last byte to send; a stream of unknown length is sent as far as it came.
        const qint64 limit = c->end >= 0 ? c->end + 1 : std::numeric_limits<qint64>::max();
        if (c->pos >= limit)
            break;
        // Zero or negative when the client has caught up with the download or asked for a part
        // still to come.
        const qint64 available = qMin(t->received, limit) - c->pos;
        if (available <= 0)
            break;
        if (!t->file.seek(c->pos))
            break;
        const QByteArray data = t->file.read(qMin(available, kChunk));
        if (data.isEmpty())
            break;
        c->socket->write(data);
        c->pos += data.size();
    }
    // With a known end the position alone decides. Without one, having caught up proves nothing
    // until the download is complete.
    const bool allSent = (c->end >= 0 && c->pos > c->end) || (c->end < 0 && t->complete && c->pos >= t->received);
    // Closing waits for the queue to drain; the last bytesWritten calls pump again and brings it
    // here.
    if (allSent && c->socket->bytesToWrite() == 0)
        c->socket->disconnectFromHost();
}

void AudioCache::onTransferData(Transfer *t)
{
    if (!t->reply)
        return;
    const int status = t->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return;
    const QByteArray data = t->reply->readAll();
    if (data.isEmpty())
        return;
    // pump leaves the file position wherever it last read, so new data must first go back to the
    // end.
    t->file.seek(t->file.size());
    if (t->file.write(data) != data.size()) {
        failTransfer(t);
        return;
    }
    t->received += data.size();
    // A copy, since sending can close a socket and so take its client out of the transfer's list.
    const auto clients = t->clients;
    for (Client *c : clients) {
        if (!c->headSent && t->headersKnown)
            sendHead(c);
        else
            pump(c);
    }
}

void AudioCache::onTransferFinished(Transfer *t)
{
    QNetworkReply *reply = t->reply;
    if (!reply)
        return;
    // Takes in bytes still waiting in the reply, so that received is final before it is compared
    // with the total.
    onTransferData(t);
    if (!m_transfers.contains(t->key))
        return; // failed while writing
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An announced length must be met exactly: 900 bytes of 1000 are not kept, even without a
    // network error. Without a length, the end of the reply has to do.
    const bool whole = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 && t->headersKnown
                       && (t->total < 0 || t->received == t->total);
    reply->deleteLater();
    t->reply = nullptr;
    if (!whole) {
        qCInfo(lcAudioCache) << "transfer incomplete, not kept:" << reply->errorString();
        failTransfer(t);
        return;
    }
    t->complete = true;
    t->file.flush();
    const auto clients = t->clients;
    for (Client *c : clients)
        pump(c);
    finalizeIfIdle(t);
}

void AudioCache::failTransfer(Transfer *t)
{
    m_transfers.remove(t->key);
    if (t->reply) {
        t->reply->disconnect(this);
        t->reply->abort();
        t->reply->deleteLater();
    }
    const auto clients = t->clients;
    for (Client *c : clients) {
        // Cleared before the abort, whose "disconnected" runs dropClient at once; that would
        // otherwise go on to this transfer while it is being taken down.
        c->transfer = nullptr;
        c->socket->abort();
    }
    t->file.close();
    QFile::remove(t->tempPath);
    delete t;
}

void AudioCache::finalizeIfIdle(Transfer *t)
{
    // Renamed only once nobody reads the temporary file: an open file cannot be renamed everywhere.
    if (!t->complete || !t->clients.isEmpty())
        return;
    m_transfers.remove(t->key);
    t->file.close();
    // QFile::rename does not overwrite. An older copy can exist, as a player returning to its
    // relay address after the file was kept starts a new download.
    QFile::remove(t->finalPath);
    if (!QFile::rename(t->tempPath, t->finalPath)) {
        qCWarning(lcAudioCache) << "cannot keep" << t->finalPath;
        QFile::remove(t->tempPath);
    }
    delete t;
}

} // namespace orv
