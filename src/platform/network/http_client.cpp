#include "platform/network/http_client.h"

#include "platform/network/file_download.h"
#include "platform/network/stream_thread.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QCoroFuture>
#include <algorithm>
#include <memory>

namespace orv {

HttpError::HttpError(const QString &message, int status, Kind kind)
    : std::runtime_error(message.toStdString()), m_status(status), m_kind(kind)
{}

namespace http {

QNetworkAccessManager &manager()
{
    static QNetworkAccessManager *nam = new QNetworkAccessManager();
    return *nam;
}

void requireWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw HttpError(QStringLiteral("not an http or https address: %1").arg(url.toDisplayString()));
}

QNetworkRequest request(const QUrl &url, int timeoutMs)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    req.setTransferTimeout(timeoutMs);
    return req;
}

void checkReply(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw HttpError::network(QStringLiteral("request timed out: %1").arg(reply->url().toDisplayString()),
                                     status);
        throw HttpError::network(reply->errorString(), status);
    }
    if (status < 200 || status > 299)
        throw HttpError::network(
            QStringLiteral("HTTP status %1 for %2").arg(QString::number(status), reply->url().toDisplayString()),
            status);
}

bool ReplySizeBound::exceeded(QNetworkReply *reply, qint64 heldElsewhere)
{
    if (m_exceeded)
        return true;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if ((announced.isValid() && announced.toLongLong() > m_max) || heldElsewhere + reply->bytesAvailable() > m_max) {
        m_exceeded = true;
        if (reply->isRunning())
            reply->abort();
    }
    return m_exceeded;
}

HttpError ReplySizeBound::error(const QUrl &url) const
{
    return HttpError(QStringLiteral("reply larger than %1 bytes: %2").arg(m_max).arg(url.toDisplayString()));
}

QJsonValue parseJson(const QByteArray &body)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        throw HttpError(QStringLiteral("invalid JSON: %1").arg(err.errorString()));
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue();
}

namespace {
struct ReplyDeleter
{
    void operator()(QNetworkReply *r) const { r->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// A reply's body, taken out of the reply in slices read straight into their place, and only for
// a short share of each turn of the event loop: a reply of megabytes taken in one piece held up
// the GUI thread for tens of milliseconds, most of it spent on the first touch of the fresh
// pages of its copies.
class BodyReader
{
public:
    static constexpr qint64 kSliceBytes = 64 * 1024;
    static constexpr qint64 kTurnNs = 2000000;

    explicit BodyReader(QNetworkReply *reply) : m_reply(reply) {}

    // Reads until nothing is waiting or this turn's share is used; true when more is waiting.
    bool readSome()
    {
        QElapsedTimer turn;
        turn.start();
        while (readSlice()) {
            if (turn.nsecsElapsed() >= kTurnNs)
                return true;
        }
        return false;
    }

    QByteArray take() { return std::move(m_body); }
    qint64 size() const { return m_body.size(); }

private:
    // Reads one slice; true when more is waiting already.
    bool readSlice()
    {
        const qint64 n = std::min(m_reply->bytesAvailable(), kSliceBytes);
        if (n <= 0)
            return false;
        const qsizetype old = m_body.size();
        m_body.resize(old + qsizetype(n));
        const qint64 got = m_reply->read(m_body.data() + old, n);
        m_body.resize(old + qsizetype(std::max<qint64>(got, 0)));
        return got > 0 && m_reply->bytesAvailable() > 0;
    }

    QNetworkReply *m_reply;
    QByteArray m_body;
};

QCoro::Task<QByteArray> finish(ReplyPtr reply, qint64 maxBytes = kMaxReplyBytes)
{
    QNetworkReply *r = reply.get();
    auto reader = std::make_shared<BodyReader>(r);
    // The bound counts what was taken and what waits in the reply's buffer together.
    auto bound = std::make_shared<ReplySizeBound>(maxBytes);
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, bound] { bound->exceeded(r); });
    // What arrives faster than it is taken waits in the reply's own buffer for the turns after
    // the end.
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, reader, bound] {
        if (!bound->exceeded(r, reader->size()))
            reader->readSome();
    });
    auto finished = qCoro(r).waitForFinished(std::chrono::milliseconds(-1));
    co_await finished;
    if (bound->exceeded(r, reader->size()))
        throw bound->error(r->url());
    checkReply(r);
    while (reader->readSome()) {
        auto nextTurn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await nextTurn;
    }
    co_return reader->take();
}
} // namespace

QCoro::Task<QByteArray> get(QUrl url, int timeoutMs, qint64 maxBytes)
{
    requireWebAddress(url);
    ReplyPtr reply(manager().get(request(url, timeoutMs)));
    auto done = finish(std::move(reply), maxBytes);
    co_return co_await done;
}

QCoro::Task<QJsonValue> getJson(QUrl url, int timeoutMs)
{
    auto fetched = get(url, timeoutMs);
    const QByteArray body = co_await fetched;
    co_return parseJson(body);
}

QCoro::Task<QByteArray> post(QUrl url, QByteArray jsonBody, int timeoutMs)
{
    requireWebAddress(url);
    QNetworkRequest req = request(url, timeoutMs);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ReplyPtr reply(manager().post(req, jsonBody));
    auto done = finish(std::move(reply));
    co_return co_await done;
}

QCoro::Task<QJsonValue> postJson(QUrl url, QJsonValue body, int timeoutMs)
{
    QByteArray payload = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                        : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    auto posted = post(std::move(url), std::move(payload), timeoutMs);
    const QByteArray answer = co_await posted;
    co_return parseJson(answer);
}

Progress fractionProgress(std::function<void(double)> fraction)
{
    return [fraction = std::move(fraction)](qint64 received, std::optional<qint64> total) {
        if (total && *total > 0)
            fraction(std::clamp(double(received) / double(*total), 0.0, 1.0));
    };
}

QCoro::Task<> download(QUrl url, QString filePath, Progress progress, int timeoutMs, qint64 maxBytes)
{
    requireWebAddress(url);
    // The transfer and the writing run in the stream thread; here only its steps and its end
    // arrive, in the order they were sent, on an object that goes with this call.
    auto receiver = std::make_unique<QObject>();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    auto *job = new FileDownloadJob(url, filePath, timeoutMs, maxBytes);
    job->moveToThread(streamThread());
    if (progress) {
        QObject::connect(job, &FileDownloadJob::progressed, receiver.get(), [progress](qint64 got, qint64 total) {
            progress(got, total > 0 ? std::optional<qint64>(total) : std::nullopt);
        });
    }
    QObject::connect(job, &FileDownloadJob::ended, receiver.get(),
                     [promise](const QString &error, int status, bool network) {
        if (!error.isEmpty())
            promise->setException(std::make_exception_ptr(
                HttpError(error, status, network ? HttpError::Kind::Network : HttpError::Kind::Other)));
        promise->finish();
    });
    QMetaObject::invokeMethod(job, &FileDownloadJob::start, Qt::QueuedConnection);
    co_await done;
}

} // namespace http
} // namespace orv
