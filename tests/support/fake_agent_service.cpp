/*
 * Plays an agent chat service on top of a FakeService, so a client can be tried against good,
 * slow, malformed and cut-off answers. A request enters through serve, which logs it and picks the
 * health, sessions or chat answer by path and method. For a chat, scriptFor turns the question
 * into a Script, and play sends that over a timer as a chunked event stream. Sessions replies can
 * be held back and released one by one. Requests and ended chat connections are logged until
 * clearRequests empties both logs.
 */
#include "fake_agent_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace orv::test {

namespace {

// One chunk of HTTP chunked encoding, its size in hexadecimal: 18 bytes are announced as "12". The
// data must not be empty, because a size of 0 marks the end of the body.
QByteArray chunk(const QByteArray &data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

QByteArray sse(const char *json)
{
    return FakeAgentService::line(QByteArray(json));
}

} // namespace

// With a host of its own the service answers from the root and the prefix stays empty; the other
// constructor shares a host and answers below the given prefix.
FakeAgentService::FakeAgentService(QObject *parent)
    : QObject(parent), m_own(std::make_unique<FakeService>()), m_host(m_own.get())
{
    m_host->setSocketPrefix(QStringLiteral("/"), [this](QTcpSocket *s, const FakeService::Request &r) { serve(s, r); });
}

FakeAgentService::FakeAgentService(FakeService &host, const QString &prefix, QObject *parent)
    : QObject(parent), m_host(&host), m_prefix(prefix)
{
    m_host->setSocketPrefix(prefix + QLatin1Char('/'),
                            [this](QTcpSocket *s, const FakeService::Request &r) { serve(s, r); });
}

FakeAgentService::~FakeAgentService()
{
    // The own host goes first, while the members are still here: stopping it drops the open
    // connections, whose "client left" handlers write to the event log.
    m_own.reset();
}

QUrl FakeAgentService::baseUrl() const
{
    return QUrl(m_host->baseUrl().toString() + m_prefix);
}

void FakeAgentService::setSessions(const QByteArray &userId, const QByteArray &body, int status)
{
    m_sessions.insert(userId, {status, body});
}

// The index counts the replies still held, so releasing 0 makes the former 1 the new 0. Releasing
// a later one first lets a test deliver replies out of order. An index out of range does nothing.
void FakeAgentService::releaseSessionReply(int index)
{
    if (index < 0 || index >= m_held.size())
        return;
    auto send = m_held.takeAt(index);
    send();
}

QStringList FakeAgentService::requests() const
{
    QStringList l;
    // The prefix is cut off, so the entries read the same on a shared host and on an own one.
    for (const auto &r : m_log)
        l << r.method + QLatin1Char(' ') + r.target.mid(m_prefix.size());
    return l;
}

// Empties only the two logs; held replies and stored sessions stay.
void FakeAgentService::clearRequests()
{
    m_log.clear();
    m_events.clear();
}

// Ends in a single line feed without the blank line that closes an event in the SSE standard, so a
// reader has to take each data line as an event of its own.
QByteArray FakeAgentService::line(const QByteArray &json)
{
    return "data: " + json + "\n";
}

// Text marked NEVER must not reach the client's answer. Around it the body mixes line endings,
// spacing after the colon, comments, empty data, non-JSON and a JSON value that is no object. What
// remains is the thinking "思考B", the answer "答案" and its citation marks.
QByteArray FakeAgentService::hiBody()
{
    QByteArray b;
    b += ": a comment NEVER\n";
    b += "event: message NEVER\n";
    b += "id: 7 NEVER\n";
    b += "data: {\"event\":\"session_created\",\"sessionId\":\"s-new\"}\r\n";
    b += "\n";
    b += sse(R"({"event":"message","data":{"content":"NEVER","start_to_think":true}})");
    b += sse(R"({"event":"message","data":{"content":"思考"}})");
    b += "data:{\"event\":\"message\",\"data\":{\"content\":\"B\"}}\n";
    b += sse(R"({"event":"message","data":{"content":"NEVER","end_to_think":true}})");
    b += "data:\n";
    b += "data: [DONE]\n";
    b += "data: NEVER is not JSON\n";
    b += "data: [\"NEVER\"]\n";
    b += "data:  {\"event\":\"message\",\"data\":{\"content\":\"答案\"}}\r\n";
    // Two spellings of one citation: full-width brackets with 3, and plain brackets with 03. The
    // reference that follows knows only the key "3".
    b += sse(R"({"event":"message","data":{"content":"【id：3】[ID:03]"}})");
    b += sse(
        R"({"event":"message_end","session_id":"s-new","data":{"reference":{"chunks":{"3":{"id":"c3","content":"引文内容","document_name":"文档甲"}}}}})");
    // Repeats the whole answer in one string, with the thinking inside tags instead of between the
    // start and end events.
    b += sse(R"({"event":"workflow_finished","data":{"outputs":{"content":"<think>思考B</think>答案"}}})");
    b += "data: {\"event\":\"message\",\"data\":{\"content\":\"NEVER\"}}"; // no line feed
    return b;
}

// Cuts by bytes, not characters: a Chinese character takes three bytes in UTF-8, so pieces of 3
// can split one, and a client must join bytes before decoding. pieceBytes must be above 0, or the
// loop never ends.
QList<QByteArray> FakeAgentService::split(const QByteArray &body, int pieceBytes)
{
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < body.size(); i += pieceBytes)
        pieces << body.mid(i, pieceBytes);
    return pieces;
}

void FakeAgentService::reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Status") + "\r\n";
    head += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // Qt closes the socket only after the bytes still waiting have been written, so the reply is
    // not cut short.
    socket->disconnectFromHost();
}

void FakeAgentService::serve(QTcpSocket *socket, const FakeService::Request &req)
{
    m_log << req;
    const QString target = req.target.mid(m_prefix.size());
    // Sent before an answer is chosen, so a directly connected slot can still change what this
    // request gets.
    emit requestReceived(req.method + QLatin1Char(' ') + target);
    // The query string is dropped for matching but stays in the log.
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    static const QRegularExpression agentPath(QStringLiteral("^/api/agents/[^/]+/(chat|sessions)$"));
    const QRegularExpressionMatch m = agentPath.match(path);

    if (path == QLatin1String("/api/health") && req.method == QLatin1String("GET")) {
        reply(socket, m_health.first, "application/json", m_health.second);
        return;
    }
    if (m.hasMatch() && m.captured(1) == QLatin1String("chat") && req.method == QLatin1String("POST")) {
        chat(socket, req);
        return;
    }
    if (m.hasMatch() && m.captured(1) == QLatin1String("sessions") && req.method == QLatin1String("GET")) {
        const QByteArray user = req.headers.value("x-user-id");
        // A user without stored sessions gets status 200 with an empty list.
        const auto stored = m_sessions.value(user, {200, QByteArray(R"({"data":[]})")});
        // A held reply may go out long after the client has left and its socket is deleted; the
        // guard is then null and nothing is sent. The body is copied now, so a later setSessions
        // does not change a reply already held.
        QPointer<QTcpSocket> guard(socket);
        auto send = [guard, stored] {
            if (guard)
                reply(guard, stored.first, "application/json", stored.second);
        };
        if (m_holdSessions)
            m_held << send;
        else
            send();
        return;
    }
    if (m.hasMatch() && m.captured(1) == QLatin1String("sessions") && req.method == QLatin1String("DELETE")) {
        // Runs only when the set status is a success, and before the reply, so the deletion has
        // taken effect by the time the client hears of it.
        if (m_onDelete && m_deleteStatus / 100 == 2)
            m_onDelete(req.headers.value("x-user-id"), req.body);
        reply(socket, m_deleteStatus, "application/json",
              m_deleteStatus / 100 == 2 ? R"({"ok":true})" : R"({"ok":false})");
        return;
    }
    // A known path with the wrong method ends here too.
    reply(socket, 404, "text/plain", "not found");
}

// With the built-in answers off, only the answerer decides, and no script means a 404 in chat.
// With them on, the fixed questions go first, then the answerer, and without one the question is
// echoed back.
std::optional<FakeAgentService::Script> FakeAgentService::scriptFor(const QString &q, const FakeService::Request &req)
{
    Script s;
    const QByteArray some = sse(R"({"event":"message","data":{"content":"前文"}})");
    if (!m_builtIn) {
        if (m_answerer)
            return m_answerer(q, req);
        return std::nullopt;
    }
    if (q == QLatin1String("hi")) {
        s.pieces = split(hiBody(), 3);
    } else if (q == QLatin1String("slow")) {
        s.pieces = {sse(R"({"event":"session_created","sessionId":"s-slow"})"), ": ping\n"};
        // Pings go on after the pieces run out, so this answer lasts until the client leaves.
        s.pings = true;
        s.intervalMs = 50;
    } else if (q == QLatin1String("slowtext")) {
        s.pieces = {sse(R"({"event":"session_created","sessionId":"s-slow"})")};
        // The ping is a text event here, so the answer keeps growing for as long as the client
        // listens.
        s.ping = sse(R"({"event":"message","data":{"content":"慢"}})");
        s.pings = true;
        s.intervalMs = 20;
    } else if (q == QLatin1String("err")) {
        s.pieces = {sse(R"({"event":"session_created","sessionId":"s-err"})"),
                    sse(R"({"event":"error","error":"quota"})")};
    } else if (q == QLatin1String("errlate")) {
        s.pieces = {sse(R"({"event":"session_created","sessionId":"s-err"})"), some,
                    sse(R"({"event":"error","error":"quota"})")};
    } else if (q == QLatin1String("fail500")) {
        s.status = 500;
        s.pieces = {"the service failed"};
    } else if (q == QLatin1String("stall")) {
        s.stall = true;
    } else if (q == QLatin1String("badutf8")) {
        s.pieces = {some, "data: {\"event\":\"message\",\"data\":{\"content\":\"\xff\xfe\"}}\n",
                    sse(R"({"event":"message","data":{"content":"NEVER"}})")};
    } else if (q == QLatin1String("cut")) {
        // Stops in the middle of a JSON line, and the connection then closes without the final
        // chunk.
        s.pieces = {some, "data: {\"event\":\"message\",\"da"};
        s.cut = true;
    } else if (q == QLatin1String("types")) {
        // Valid JSON with wrong types: a list for an object, a number for text, a string for a
        // flag. Only "好" arrives in a well-formed message event.
        s.pieces = {sse(R"({"event":"message","data":["NEVER"]})"),
                    sse(R"({"event":"message","data":{"content":5}})"),
                    sse(R"({"event":"message","data":{"content":"NEVER","start_to_think":"yes"}})"),
                    sse(R"({"event":"message","data":{"content":"好"}})"),
                    sse(R"({"event":"message_end","data":{"reference":{"chunks":["NEVER"]}}})"),
                    sse(R"({"event":["x"],"session_id":null})"),
                    sse(R"({"event":"workflow_finished","data":{"outputs":"NEVER"}})")};
    } else if (q == QLatin1String("done")) {
        s.pieces = {sse(R"({"event":"done"})")};
    } else if (q == QLatin1String("bulk")) {
        QByteArray body = sse(R"({"event":"session_created","sessionId":"s-bulk"})");
        for (int i = 0; i < m_bulkEvents; ++i)
            body +=
                line(QByteArray(R"({"event":"message","data":{"content":"字)") + QByteArray::number(i % 10) + "\"}}");
        body += sse(R"({"event":"workflow_finished","data":{"outputs":{"content":"bulk"}}})");
        s.pieces = split(body, m_bulkPieceBytes);
        // A Qt timer with interval 0 fires on each turn of the event loop, so up to eight pieces
        // go out per turn.
        s.intervalMs = 0;
        s.piecesPerTick = 8;
    } else if (m_answerer) {
        return m_answerer(q, req);
    } else {
        // Built as JSON rather than pasted together, so quotes in the question are escaped.
        const QByteArray text = QJsonDocument(QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", q}}}})
                                    .toJson(QJsonDocument::Compact);
        s.pieces = {line(text), sse(R"({"event":"done"})")};
    }
    return s;
}

void FakeAgentService::chat(QTcpSocket *socket, const FakeService::Request &req)
{
    // A body that is not JSON or has no "query" gives an empty question, which matches none of the
    // fixed ones.
    const QString question = QJsonDocument::fromJson(req.body).object().value(QStringLiteral("query")).toString();
    const std::optional<Script> script = scriptFor(question, req);
    if (!script) {
        reply(socket, 404, "text/plain", "no answer");
        return;
    }
    play(socket, *script, question);
}

void FakeAgentService::play(QTcpSocket *socket, const Script &script, const QString &question)
{
    QPointer<FakeAgentService> self(this);
    // Connected before any reply, so it covers failed answers too. The entry is written whenever
    // the connection ends, also when this side closed it after a full answer.
    connect(socket, &QTcpSocket::disconnected, this, [this, question] {
        m_events << QStringLiteral("client left: ") + question;
        emit clientLeft(question);
    });
    if (script.status != 200) {
        // value(0) gives an empty body when the script has no pieces, where at(0) would be out of
        // range.
        reply(socket, script.status, "text/plain", script.pieces.value(0));
        return;
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
                  "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    // Only the headers have gone out; the connection stays open and silent.
    if (script.stall && script.pieces.isEmpty())
        return;
    // The timer belongs to the socket, so it is deleted along with it and cannot write to a socket
    // that is gone.
    auto *timer = new QTimer(socket);
    timer->setInterval(script.intervalMs);
    // The position outlives each tick and sits behind a pointer because the lambda cannot change
    // its own copies.
    auto next = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, script, next] {
        // Pieces first, then pings or the end. With 10 pieces and 8 per tick, the first tick sends
        // 8, the second sends 2 and ends the answer in the same pass.
        for (int k = 0; k < script.piecesPerTick; ++k) {
            if (*next < script.pieces.size()) {
                socket->write(chunk(script.pieces.at((*next)++)));
                continue;
            }
            if (script.pings) {
                socket->write(chunk(script.ping));
                // One ping per tick, however many pieces a tick may send.
                return;
            }
            // Stopped before the ending is chosen, so no later tick writes after it.
            timer->stop();
            if (script.stall)
                return; // the connection kept open, nothing more sent
            // Without the closing chunk of size 0 the client can tell that the body is incomplete.
            if (script.cut) {
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
    });
    timer->start();
}

} // namespace orv::test
