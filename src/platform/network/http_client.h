#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace orv {

class HttpError : public std::runtime_error
{
public:
    // A network failure is one of the transfer itself (no connection, a time-out, a status
    // outside 2xx, a cut body), worded by the network layer; any other (an address that is not
    // http or https, a reply that is no JSON, a file that cannot be written) is not.
    enum class Kind { Network, Other };
    explicit HttpError(const QString &message, int status = 0, Kind kind = Kind::Other);
    static HttpError network(const QString &message, int status = 0)
    {
        return HttpError(message, status, Kind::Network);
    }
    int status() const { return m_status; }
    bool isNetworkFailure() const { return m_kind == Kind::Network; }

private:
    int m_status;
    Kind m_kind;
};

// HTTP on the GUI thread's one access manager. Every call is a new request with an
// inactivity time-out, at most 5 redirects, only http and https, and only 2xx as success.
namespace http {

constexpr int kJsonTimeoutMs = 20000;
constexpr int kDownloadTimeoutMs = 60000;
// The largest body a call that hands its reply over whole (get, post, their JSON forms,
// HttpStream::fetch) takes: far above the largest real catalog, sync or session list. A reply
// that announces more, or sends more, is cut off as it arrives and fails as a transport
// failure does, so a hostile or broken service cannot make the client hold gigabytes.
constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;

QNetworkAccessManager &manager();

// Throws HttpError for an address that is not http or https.
void requireWebAddress(const QUrl &url);

// maxBytes lowers the bound of the reply for a kind that is smaller still.
QCoro::Task<QByteArray> get(QUrl url, int timeoutMs = kJsonTimeoutMs, qint64 maxBytes = kMaxReplyBytes);
QCoro::Task<QJsonValue> getJson(QUrl url, int timeoutMs = kJsonTimeoutMs);
QCoro::Task<QJsonValue> postJson(QUrl url, QJsonValue body, int timeoutMs = kJsonTimeoutMs);
// Posts a JSON text as it is and hands back the reply's bytes unparsed: for a large body or
// reply, encoded and parsed on a pool thread instead of the GUI thread.
QCoro::Task<QByteArray> post(QUrl url, QByteArray jsonBody, int timeoutMs = kJsonTimeoutMs);

// A JSON object or array as a value (null for a bare scalar); throws HttpError for text that
// is not JSON. Safe on any thread.
QJsonValue parseJson(const QByteArray &body);

// (bytes received, total bytes; nullopt when the total is unknown)
using Progress = std::function<void(qint64, std::optional<qint64>)>;
// Those steps as the share received (0..1); a transfer of unknown length reports none.
Progress fractionProgress(std::function<void(double)> fraction);

// The bound of a download whose caller names none; each kind of file names its own, far above
// the largest real file of that kind.
constexpr qint64 kMaxDownloadBytes = 1024LL * 1024 * 1024;

// Downloads into filePath, created anew, streaming the body to the file off the GUI thread with
// a bounded buffer. On any failure the partial file is removed and HttpError is thrown; a reply
// shorter than its announced length counts as a failure, and so does a length announced past
// maxBytes (refused before the body) or a body that goes past it (cut off as it arrives).
// Steps are reported only for a reply of a 2xx status.
QCoro::Task<> download(QUrl url, QString filePath, Progress progress = {}, int timeoutMs = kDownloadTimeoutMs,
                       qint64 maxBytes = kMaxDownloadBytes);

// A request prepared with the common rules (redirects, time-out).
QNetworkRequest request(const QUrl &url, int timeoutMs);

// Throws for a reply that failed or had a status outside 200..299.
void checkReply(QNetworkReply *reply);

// Watches a reply's announced length and what it holds besides the heldElsewhere bytes already
// taken out of it; past maxBytes it aborts the reply. Tells whether it did; a later call after
// an abort still tells so.
class ReplySizeBound
{
public:
    explicit ReplySizeBound(qint64 maxBytes = kMaxReplyBytes) : m_max(maxBytes) {}
    bool exceeded(QNetworkReply *reply, qint64 heldElsewhere = 0);
    bool wasExceeded() const { return m_exceeded; }
    HttpError error(const QUrl &url) const;

private:
    qint64 m_max;
    bool m_exceeded = false;
};

} // namespace http
} // namespace orv
