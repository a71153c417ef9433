/*
 * Carries one HTTP exchange either as signals while it runs or, through the static fetch, as one
 * awaited result. On the signal path the reply's metaDataChanged, readyRead and finished drive the
 * handlers, which share m_running, m_reply and m_statusSent; an end, a failure or an abort clears
 * m_running and gives up the reply through release(). Handlers of the emitted signals may abort or
 * delete the stream, so the code looks at its state again after emitting. An error status such as
 * 404 is a normal answer on both paths; lost connections, time-outs and short bodies are failures.
 */
#include "platform/network/http_stream.h"

#include "platform/network/http_client.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace orv {

namespace {

constexpr int kRefusedGraceMs = 5000;

// The stream passes 0 for qtTimeoutMs and keeps time with m_idle; fetch has no such timer and
// passes the call's idleTimeoutMs to Qt.
QNetworkRequest makeRequest(const HttpStream::Call &call, int qtTimeoutMs)
{
    QNetworkRequest req = http::request(call.url, qtTimeoutMs);
    for (const auto &h : call.headers)
        req.setRawHeader(h.first, h.second);
    return req;
}

// sendBody decides, not the body's content, so an empty body can be sent on purpose and a GET with
// a body goes out as a custom request.
QNetworkReply *send(QNetworkAccessManager &nam, const HttpStream::Call &call, const QNetworkRequest &req)
{
    if (call.sendBody)
        return nam.sendCustomRequest(req, call.method, call.body);
    if (call.method == "GET")
        return nam.get(req);
    return nam.sendCustomRequest(req, call.method);
}

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Whether a reply that ended without a network error delivered less than it announced.
bool cutShort(QNetworkReply *reply, qint64 received)
{
    // With 1000 bytes announced and 600 received this is true; with no announced length it is
    // false. Content-Encoding rules the check out because Qt may hand over decompressed bytes,
    // while the announced length counts the encoded ones.
    const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
    return len.isValid() && len.toLongLong() >= 0 && received != len.toLongLong()
           && reply->rawHeader("Content-Encoding").isEmpty();
}

} // namespace

HttpStream::HttpStream(Call call, QObject *parent, QNetworkAccessManager *manager)
    : QObject(parent), m_call(std::move(call)), m_manager(manager ? manager : &http::manager())
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &HttpStream::onIdle);
}

HttpStream::~HttpStream()
{
    abort();
}

void HttpStream::start()
{
    if (m_running || m_reply)
        return;
    m_running = true;
    try {
        http::requireWebAddress(m_call.url);
    } catch (const HttpError &e) {
        const QString message = QString::fromStdString(e.what());
        // Deferred so that failed is not emitted from inside start(); an abort() before the timer
        // fires clears m_running and silences it.
        QTimer::singleShot(0, this, [this, message] {
            if (m_running)
                fail(message);
        });
        return;
    }
    // The idle timer below is the time-out; Qt's own transfer timer stays off.
    m_reply = send(*m_manager, m_call, makeRequest(m_call, 0));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpStream::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpStream::onFinished);
    if (m_call.idleTimeoutMs > 0)
        m_idle.start(m_call.idleTimeoutMs);
}

void HttpStream::abort()
{
    m_running = false;
    m_idle.stop();
    release();
}

void HttpStream::release()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Must come before abort(), which emits finished at once and would otherwise lead back into
    // onFinished.
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning() && statusOf(reply) >= 400) {
        // Qt reports an error status as the reply's own error when the exchange ends, and that
        // report may already be on its way from the network thread: Qt 6.4 then warns about a
        // second error after an abort. Such a reply is left to end unread; one that goes on
        // sending is cut after a grace time.
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        QTimer::singleShot(kRefusedGraceMs, reply, [reply] {
            if (reply->isRunning())
                reply->abort();
        });
        return;
    }
    if (reply->isRunning())
        reply->abort();
    // Deleted later because release() can run inside a handler of this very reply's signals.
    reply->deleteLater();
}

void HttpStream::onMetaData()
{
    if (!m_running || m_statusSent || !m_reply)
        return;
    const int status = statusOf(m_reply);
    if (status == 0)
        return;
    // A redirect that is being followed is not the answer.
    if (status >= 300 && status < 400 && m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return;
    m_status = status;
    m_statusSent = true;
    emit statusReceived(status);
}

void HttpStream::onReadyRead()
{
    if (!m_running || !m_reply)
        return;
    QPointer<HttpStream> self(this);
    if (!m_statusSent) {
        onMetaData();
        if (!self || !m_running || !m_reply)
            return;
    }
    // Each arrival restarts the full span, so a long transfer lasts as long as its pauses stay
    // shorter than idleTimeoutMs.
    if (m_call.idleTimeoutMs > 0)
        m_idle.start(m_call.idleTimeoutMs);
    const QByteArray piece = m_reply->readAll();
    m_received += piece.size();
    if (!piece.isEmpty())
        emit dataReceived(piece);
}

void HttpStream::onFinished()
{
    if (!m_running || !m_reply)
        return;
    QPointer<HttpStream> self(this);
    m_idle.stop();
    QNetworkReply *reply = m_reply;
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && statusOf(reply) == 0) {
        fail(error == QNetworkReply::OperationCanceledError ? QStringLiteral("request timed out")
                                                            : reply->errorString());
        return;
    }
    if (!m_statusSent) {
        onMetaData();
        if (!self || !m_running)
            return;
    }
    // Takes what is still buffered before the end is judged, so m_received is complete for
    // cutShort and the data precedes finished or failed.
    onReadyRead();
    if (!self || !m_running || !m_reply)
        return;
    // Qt numbers connection and proxy errors below ContentAccessDenied (201). A 404 gives
    // ContentNotFoundError (203) and passes on towards finished(), while RemoteHostClosedError (2)
    // fails here.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        // A connection lost in the middle of the body.
        fail(reply->errorString());
        return;
    }
    if (cutShort(reply, m_received)) {
        fail(QStringLiteral("reply cut short"));
        return;
    }
    m_running = false;
    release();
    emit finished();
}

void HttpStream::onIdle()
{
    // The last onReadyRead from onFinished may have started the timer again, so it can still fire
    // after a successful end.
    if (!m_running)
        return;
    fail(QStringLiteral("request timed out"));
}

void HttpStream::fail(const QString &message)
{
    // State is settled before the signal goes out, as a handler may delete the stream; no member
    // is touched after the emit.
    m_running = false;
    m_idle.stop();
    release();
    emit failed(message, m_status);
}

QCoro::Task<HttpStream::Result> HttpStream::fetch(Call call)
{
    http::requireWebAddress(call.url);
    struct Deleter
    {
        void operator()(QNetworkReply *r) const { r->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, Deleter> reply(send(http::manager(), call, makeRequest(call, call.idleTimeoutMs)));
    // The body waits in the reply until the end; a reply past the bound is cut off meanwhile.
    auto bound = std::make_shared<http::ReplySizeBound>();
    QNetworkReply *r = reply.get();
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, bound] { bound->exceeded(r); });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, bound] { bound->exceeded(r); });
    auto finished = qCoro(r).waitForFinished(std::chrono::milliseconds(-1));
    co_await finished;
    // Checked before the reply's error: the bound's own abort also shows as OperationCanceledError
    // and would be reported as a time-out below.
    if (bound->exceeded(r))
        throw bound->error(r->url());
    const QNetworkReply::NetworkError error = reply->error();
    Result result;
    result.status = statusOf(reply.get());
    if (error == QNetworkReply::OperationCanceledError)
        throw HttpError::network(QStringLiteral("request timed out"), result.status);
    if (result.status == 0 || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied))
        throw HttpError::network(reply->errorString(), result.status);
    result.body = reply->readAll();
    if (cutShort(reply.get(), result.body.size()))
        throw HttpError::network(QStringLiteral("reply cut short"), result.status);
    co_return result;
}

} // namespace orv
