/*
 * Builds the requests to the agent service and turns its replies into session and message maps.
 * Each request passes target(), which throws when the settings are incomplete, and call(), which
 * adds headers and the idle time-out. A question comes back as a stream not yet started, while
 * list replies are fetched whole, parsed on the thread pool and read by sessionsOf() or
 * messagesOf(). Both paths fill one static cache keyed by session id, which getMessages() looks in
 * before it asks the service. init() has to run first, as the settings are empty until then.
 */
#include "features/ai_chat/data/api_service.h"

#include "common/pref_keys.h"
#include "platform/network/http_client.h"
#include "platform/system/memory_release.h"
#include "platform/async/off_thread.h"
#include "platform/network/ordered_json.h"
#include "platform/files/preferences.h"

#include <QCborArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace orv {

namespace {

// The category covers U+0000 to U+001F and U+007F to U+009F, so carriage return and line feed,
// which end a header line, are included.
bool hasControl(const QString &s)
{
    for (QChar c : s) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A member missing from a map reads as undefined and a JSON null as null; both count as absent.
bool hasValue(const QCborValue &v)
{
    return !v.isUndefined() && !v.isNull();
}

// Without doc the parse failed, and error says why.
struct ParsedReply
{
    std::optional<QCborValue> doc;
    QString error;
};

// A session list carries every stored message of every session: it is read on the thread pool,
// so a large one does not hold up the window, and the reply's text is freed there too.
QCoro::Task<ParsedReply> parseOffThread(QByteArray body)
{
    auto parsing = offThread([body = std::move(body)]() mutable {
        ParsedReply r;
        r.doc = orderedjson::parse(body, &r.error);
        body = QByteArray();
        return r;
    });
    co_return co_await parsing;
}

// Anything but an array gives an empty list, but a single element that is not an object rejects
// the whole list: getSessions() then throws, and getMessages() returns nothing.
QList<QCborMap> storedMessages(const QCborValue &messages)
{
    QList<QCborMap> out;
    const QCborArray list = messages.toArray();
    out.reserve(list.size());
    for (const QCborValue &m : list) {
        if (!m.isMap())
            throw HttpError(QStringLiteral("a stored message is not an object"));
        out.append(m.toMap());
    }
    return out;
}

} // namespace

// There is no lock, so users of the cache must stay on one thread; the work parseOffThread() sends
// to the pool does not touch it.
QHash<QString, QList<QCborMap>> &AiApiService::messagesCache()
{
    static QHash<QString, QList<QCborMap>> cache;
    return cache;
}

// The values are copied once; a preference changed later reaches the requests only after another
// init().
void AiApiService::init()
{
    const Preferences &prefs = Preferences::instance();
    s_baseUrl = prefs.getString(PrefKey::aiBaseUrl);
    s_agentId = prefs.getString(PrefKey::agentId);
    s_userId = prefs.getString(PrefKey::aiChatUserId);
}

AiApiService::Target AiApiService::target()
{
    if (!s_baseUrl || !s_agentId || s_agentId->isEmpty())
        throw HttpError(QStringLiteral("the agent service is not configured"));
    // A user id that could break out of its header is never sent: as if there were none.
    if (!s_userId || s_userId->isEmpty() || hasControl(*s_userId))
        throw HttpError(QStringLiteral("no user id"));
    http::requireWebAddress(QUrl(*s_baseUrl));
    return Target{*s_baseUrl, *s_agentId, s_userId->toUtf8()};
}

// An agent id "a/b" with the tail "/sessions" ends the address in "/api/agents/a%2Fb/sessions".
QUrl AiApiService::address(const Target &t, const QString &tail)
{
    // The agent id is one path segment whatever it holds.
    const QUrl url(t.base + QStringLiteral("/api/agents/") + QString::fromLatin1(QUrl::toPercentEncoding(t.agent))
                   + tail);
    // target() checked the base alone; what is requested is the joined text, so that is checked
    // too.
    http::requireWebAddress(url);
    return url;
}

HttpStream::Call AiApiService::call(const Target &t, const QByteArray &method, const QString &tail)
{
    HttpStream::Call c;
    c.method = method;
    c.url = address(t, tail);
    c.headers = {{"x-user-id", t.user}, {"Content-Type", "application/json"}};
    // The default for list and delete requests; sendMessage() replaces it with the stream's own,
    // as an answer may pause between events.
    c.idleTimeoutMs = s_listMs;
    return c;
}

AiAnswerStream *AiApiService::sendMessage(const QString &text, const std::optional<QString> &sessionId, QObject *parent)
{
    const Target t = target();
    HttpStream::Call c = call(t, "POST", QStringLiteral("/chat"));
    c.headers.append(qMakePair(QByteArray("Accept"), QByteArray("text/event-stream")));
    QJsonObject body{{QStringLiteral("query"), text}};
    if (sessionId)
        body.insert(QStringLiteral("sessionId"), *sessionId);
    c.body = compact(body);
    c.sendBody = true;
    c.idleTimeoutMs = s_streamIdleMs;
    return new AiAnswerStream(std::move(c), s_maxAnswerBytes, parent);
}

// A reply of another shape, such as an object whose "data" is null, gives an empty list and no
// error.
QList<QCborValue> AiApiService::sessionArray(const QCborValue &reply)
{
    QCborArray list;
    if (reply.isMap()) {
        const QCborValue data = reply.toMap().value(QStringLiteral("data"));
        if (data.isArray())
            list = data.toArray();
    } else if (reply.isArray()) {
        list = reply.toArray();
    }
    QList<QCborValue> out;
    out.reserve(list.size());
    for (const QCborValue &v : std::as_const(list))
        out.append(v);
    return out;
}

QString AiApiService::text(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::String: return value.toString();
    case QCborValue::Integer: return QString::number(value.toInteger());
    case QCborValue::Double: {
        const double d = value.toDouble();
        QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // A whole double keeps its fraction: 3.0 prints as "3" and becomes "3.0", while 2.5 and
        // 1e+30 stay as they are. Infinity and NaN get no suffix.
        if (std::isfinite(d) && !s.contains(u'.') && !s.contains(u'e'))
            s += QStringLiteral(".0");
        return s;
    }
    case QCborValue::True: return QStringLiteral("true");
    case QCborValue::False: return QStringLiteral("false");
    case QCborValue::Null: return QStringLiteral("null");
    case QCborValue::Undefined: return QString();
    default: return orderedjson::toText(value);
    }
}

QString AiApiService::cutTitle(const QString &title)
{
    constexpr qsizetype kMax = 30;
    if (title.size() <= kMax)
        return title;
    qsizetype keep = kMax;
    // If the unit at index 29 is a high surrogate, its partner at index 30 would be cut off, so
    // only 29 units are kept.
    if (title.at(keep - 1).isHighSurrogate())
        --keep;
    return title.left(keep) + QStringLiteral("...");
}

QCoro::Task<QList<QCborMap>> AiApiService::getSessions()
{
    const Target t = target();
    auto fetched = HttpStream::fetch(call(t, "GET", QStringLiteral("/sessions")));
    HttpStream::Result reply = co_await fetched;
    if (reply.status != 200)
        throw HttpError(QStringLiteral("Failed to load sessions: %1").arg(reply.status), reply.status);
    // Lives outside the block, so it outlasts the parsed document that the closing brace frees.
    QList<QCborMap> result;
    {
        auto parsing = parseOffThread(std::move(reply.body));
        const ParsedReply parsed = co_await parsing;
        if (!parsed.doc)
            throw HttpError(QStringLiteral("invalid JSON: %1").arg(parsed.error));
        result = sessionsOf(*parsed.doc);
    }
    // The whole list as read is freed by now (the sessions keep their own parts): the memory
    // it took goes back to the system.
    auto returned = returnFreedMemoryOffThread();
    co_await returned;
    co_return result;
}

QList<QCborMap> AiApiService::sessionsOf(const QCborValue &doc)
{
    QList<QCborMap> result;
    for (const QCborValue &element : sessionArray(doc)) {
        if (!element.isMap())
            continue;
        QCborMap session = element.toMap();
        // A null "id" falls back to "session_id" just as a missing one does. A numeric id becomes
        // text, so 42 is cached under "42".
        const QCborValue idValue = hasValue(session.value(QStringLiteral("id")))
                                       ? session.value(QStringLiteral("id"))
                                       : session.value(QStringLiteral("session_id"));
        const QString id = hasValue(idValue) ? text(idValue) : QString();
        const QCborValue messageValue = session.value(QStringLiteral("message"));
        const QCborArray messages = messageValue.isArray() ? messageValue.toArray() : QCborArray();
        // A session without an id is still listed, but its messages have no key to be cached
        // under.
        if (!id.isEmpty())
            messagesCache().insert(id, storedMessages(messages));

        // The first message's content replaces the title the service sent: 40 plain letters become
        // the first 30 and "...". A null content gives an empty title, not the word "null", so
        // that the fallback below takes over.
        if (!messages.isEmpty() && messages.first().isMap()
            && messages.first().toMap().contains(QStringLiteral("content"))) {
            const QCborValue content = messages.first().toMap().value(QStringLiteral("content"));
            session.insert(QStringLiteral("title"), cutTitle(content.isNull() ? QString() : text(content)));
        }
        const QCborValue title = session.value(QStringLiteral("title"));
        if (hasValue(title) && !text(title).trimmed().isEmpty()) {
            session.insert(QStringLiteral("title"), text(title));
        } else {
            // Reached when the title is missing, null or only white space; "name" is then taken
            // even if it is blank itself.
            const QCborValue name = session.value(QStringLiteral("name"));
            session.insert(QStringLiteral("title"), hasValue(name) ? text(name) : QStringLiteral("新对话"));
        }
        session.insert(QStringLiteral("messageCount"), qint64(messages.size()));
        result.append(session);
    }
    return result;
}

// The id is taken by value because the coroutine still needs it after its first suspension, when a
// caller's string could be gone.
QCoro::Task<QList<QCborMap>> AiApiService::getMessages(QString sessionId)
{
    const auto cached = messagesCache().constFind(sessionId);
    // An empty cached list counts as a miss, so a session stored without messages is asked for
    // again on each call.
    if (cached != messagesCache().cend() && !cached->isEmpty())
        co_return *cached;
    // Whatever throws in here ends as an empty list. Nothing is cached on that path, nor for a
    // refused or unreadable reply, so the next call tries again.
    try {
        const Target t = target();
        // The same request getSessions() makes: the whole list is fetched and the one session
        // searched for in it.
        auto fetched = HttpStream::fetch(call(t, "GET", QStringLiteral("/sessions")));
        HttpStream::Result reply = co_await fetched;
        if (reply.status != 200)
            co_return {};
        std::optional<QList<QCborMap>> found;
        {
            auto parsing = parseOffThread(std::move(reply.body));
            const ParsedReply parsed = co_await parsing;
            if (parsed.doc)
                found = messagesOf(*parsed.doc, sessionId);
        }
        auto returned = returnFreedMemoryOffThread();
        co_await returned;
        if (found) {
            messagesCache().insert(sessionId, *found);
            co_return *found;
        }
    } catch (...) {}
    co_return {};
}

// The first session matching by either id member decides; if its "message" is not an array, the
// search ends with nullopt and later sessions are not tried.
std::optional<QList<QCborMap>> AiApiService::messagesOf(const QCborValue &doc, const QString &sessionId)
{
    const QCborValue wanted(sessionId);
    for (const QCborValue &element : sessionArray(doc)) {
        if (!element.isMap())
            continue;
        const QCborMap session = element.toMap();
        // Compared as values: a number never equals the text id.
        if (session.value(QStringLiteral("id")) != wanted && session.value(QStringLiteral("session_id")) != wanted)
            continue;
        const QCborValue messages = session.value(QStringLiteral("message"));
        if (!messages.isArray())
            return std::nullopt;
        return storedMessages(messages);
    }
    return std::nullopt;
}

QCoro::Task<> AiApiService::deleteSessions(bool deleteAll, std::optional<QStringList> ids)
{
    const Target t = target();
    QJsonObject body;
    // deleteAll wins over ids: with both given, only {"delete_all":true} is sent. With neither,
    // the body is an empty object.
    if (deleteAll)
        body.insert(QStringLiteral("delete_all"), true);
    else if (ids && !ids->isEmpty())
        body.insert(QStringLiteral("ids"), QJsonArray::fromStringList(*ids));
    HttpStream::Call c = call(t, "DELETE", QStringLiteral("/sessions"));
    c.body = compact(body);
    c.sendBody = true;
    auto fetched = HttpStream::fetch(std::move(c));
    const HttpStream::Result reply = co_await fetched;
    // Any 2xx status counts as success, 204 for example, whereas the list requests accept 200
    // alone.
    if (reply.status < 200 || reply.status > 299)
        throw HttpError(QStringLiteral("Failed to delete sessions: %1").arg(reply.status), reply.status);
}

} // namespace orv
