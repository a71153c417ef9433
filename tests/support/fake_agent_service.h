#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "fake_service.h"

class QTcpSocket;

namespace orv::test {

// The agent service on 127.0.0.1: the health check, questions answered as server-sent events
// in chunks written by hand, the session list per user and its deletion. Questions choose the
// answer: "hi" (a whole answer in 3-byte chunks with every line form the client must skip),
// "slow" (pings until the client leaves), "slowtext" (answer text until the client leaves), "err" and "errlate" (an "error" event, before and
// after some text), "fail500", "stall" (headers, then silence), "badutf8" and "cut" (some
// text, then bad bytes or the end of the connection), "types" (fields of other types), "done"
// ("done" alone), "bulk" (many events in small pieces); anything else is echoed. Every request
// is recorded.
class FakeAgentService : public QObject
{
    Q_OBJECT
public:
    struct Script
    {
        int status = 200;
        QList<QByteArray> pieces; // each one chunk
        int intervalMs = 1; // between chunks
        bool pings = false; // then `ping` over and over until the client leaves
        QByteArray ping = ": ping\n";
        bool stall = false; // after the pieces, nothing, the connection kept open
        bool cut = false; // then the connection closes without the last chunk
        int piecesPerTick = 1;
    };
    using Answerer = std::function<std::optional<Script>(const QString &query, const FakeService::Request &)>;

    // On a port of its own.
    explicit FakeAgentService(QObject *parent = nullptr);
    // Under another service's address, at prefix (e.g. "/agent").
    FakeAgentService(FakeService &host, const QString &prefix, QObject *parent = nullptr);
    ~FakeAgentService() override;

    // The base address the client appends "/api/..." to.
    QUrl baseUrl() const;

    // The raw body of the session list for one user id (as bytes, so the member order and
    // odd shapes stay as given); {"data": []} when none is set.
    void setSessions(const QByteArray &userId, const QByteArray &body, int status = 200);
    void setDeleteStatus(int status) { m_deleteStatus = status; }
    // The health reply ({"status":"ok"} with 200 unless told).
    void setHealth(int status, const QByteArray &body) { m_health = {status, body}; }
    // Session list replies wait until released, in any order.
    void holdSessionReplies(bool hold) { m_holdSessions = hold; }
    int heldSessionReplies() const { return int(m_held.size()); }
    void releaseSessionReply(int index);
    // Answers questions the built-in table does not know (the sample service's canned text).
    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }
    // Off: every question goes to the answerer.
    void setBuiltInQuestions(bool on) { m_builtIn = on; }
    // Told of every accepted deletion (user id, request body).
    void setDeleteHandler(std::function<void(const QByteArray &, const QByteArray &)> handler)
    {
        m_onDelete = std::move(handler);
    }
    void setBulk(int events, int pieceBytes)
    {
        m_bulkEvents = events;
        m_bulkPieceBytes = pieceBytes;
    }

    // "POST /api/agents/A1/chat", ...
    QStringList requests() const;
    QList<FakeService::Request> requestDetails() const { return m_log; }
    // "client left: slow", ...
    QStringList events() const { return m_events; }
    void clearRequests();

    // The body of "hi", whole.
    static QByteArray hiBody();
    static QList<QByteArray> split(const QByteArray &body, int pieceBytes);
    // One "data:" line of an event.
    static QByteArray line(const QByteArray &json);

signals:
    void requestReceived(const QString &line);
    void clientLeft(const QString &question);

private:
    void serve(QTcpSocket *socket, const FakeService::Request &req);
    void chat(QTcpSocket *socket, const FakeService::Request &req);
    void play(QTcpSocket *socket, const Script &script, const QString &question);
    std::optional<Script> scriptFor(const QString &question, const FakeService::Request &req);
    static void reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body);

    std::unique_ptr<FakeService> m_own;
    FakeService *m_host = nullptr;
    QString m_prefix;
    QHash<QByteArray, QPair<int, QByteArray>> m_sessions;
    int m_deleteStatus = 200;
    QPair<int, QByteArray> m_health{200, QByteArray(R"({"status":"ok"})")};
    bool m_holdSessions = false;
    QList<std::function<void()>> m_held;
    Answerer m_answerer;
    bool m_builtIn = true;
    std::function<void(const QByteArray &, const QByteArray &)> m_onDelete;
    int m_bulkEvents = 1000;
    int m_bulkPieceBytes = 64;
    QList<FakeService::Request> m_log;
    QStringList m_events;
};

} // namespace orv::test
