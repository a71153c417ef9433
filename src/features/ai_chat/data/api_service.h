#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "features/ai_chat/data/ai_answer_stream.h"

namespace orv {

// The one client of the agent service: questions answered as server-sent events, the user's
// sessions with their stored messages, and their deletion. Static only. Maps keep the member
// order the service sent (see orderedjson), so "the first value" of a stored object is the
// service's first. The user is named by "x-user-id" alone; it is never logged.
class AiApiService
{
public:
    AiApiService() = delete;

    // The health request belongs to the login page; this is its time-out.
    static constexpr int kHealthTimeoutMs = 10000;
    static constexpr int kListTimeoutMs = 20000;
    static constexpr int kStreamIdleTimeoutMs = 120000;
    // What one answer's body may take in all: far above a real answer of the longest text the
    // chat keeps (its events and their framing, the final output and the references), so only
    // a stream without end reaches it.
    static constexpr qint64 kMaxAnswerBytes = 256LL * 1024 * 1024;

    // Reads the base address, the agent id and the user id from the preferences store.
    static void init();
    static std::optional<QString> baseUrl() { return s_baseUrl; }
    static std::optional<QString> agentId() { return s_agentId; }
    static std::optional<QString> userId() { return s_userId; }

    // One streamed question; the request goes out on start(). Throws HttpError at once when the
    // configuration is missing or unsafe (nothing is sent).
    static AiAnswerStream *sendMessage(const QString &text, const std::optional<QString> &sessionId,
                                       QObject *parent = nullptr);
    // The user's sessions in the service's order, each with "title" and "messageCount"; fills
    // the message cache. Throws HttpError.
    static QCoro::Task<QList<QCborMap>> getSessions();
    // The stored messages of one session, from the cache or the service; never fails.
    static QCoro::Task<QList<QCborMap>> getMessages(QString sessionId);
    // Throws HttpError, also for a status outside 2xx.
    static QCoro::Task<> deleteSessions(bool deleteAll = false, std::optional<QStringList> ids = std::nullopt);

    // A JSON value "as text": text as it is, numbers in decimal, other values as compact JSON.
    static QString text(const QCborValue &value);
    // A title cut to 30 UTF-16 units plus "...", never in the middle of a surrogate pair.
    static QString cutTitle(const QString &title);
    // The session array of a list reply: "data" of an object, or a bare array.
    static QList<QCborValue> sessionArray(const QCborValue &reply);

    // The idle time-outs (tests shorten them).
    static int streamIdleTimeoutMs() { return s_streamIdleMs; }
    static void setStreamIdleTimeoutMs(int ms) { s_streamIdleMs = ms; }
    // The time an answer may go on without adding any text (tests shorten it too).
    static int answerProgressTimeoutMs() { return s_progressMs; }
    static void setAnswerProgressTimeoutMs(int ms) { s_progressMs = ms; }
    static qint64 maxAnswerBytes() { return s_maxAnswerBytes; }
    static void setMaxAnswerBytes(qint64 bytes) { s_maxAnswerBytes = bytes; }
    static int listTimeoutMs() { return s_listMs; }
    static void setListTimeoutMs(int ms) { s_listMs = ms; }

private:
    struct Target
    {
        QString base;
        QString agent;
        QByteArray user;
    };
    static Target target();
    static QUrl address(const Target &t, const QString &tail);
    static HttpStream::Call call(const Target &t, const QByteArray &method, const QString &tail);
    // The sessions of a list reply as the sheet lists them (their stored messages cached).
    static QList<QCborMap> sessionsOf(const QCborValue &doc);
    // The stored messages of one session in a list reply; nullopt when it is not there.
    static std::optional<QList<QCborMap>> messagesOf(const QCborValue &doc, const QString &sessionId);

    static inline std::optional<QString> s_baseUrl;
    static inline std::optional<QString> s_agentId;
    static inline std::optional<QString> s_userId;
    static inline int s_streamIdleMs = kStreamIdleTimeoutMs;
    static inline int s_listMs = kListTimeoutMs;
    static inline int s_progressMs = kStreamIdleTimeoutMs;
    static inline qint64 s_maxAnswerBytes = kMaxAnswerBytes;
    static QHash<QString, QList<QCborMap>> &messagesCache();
};

} // namespace orv
