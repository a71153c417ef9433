/*
 * Holds the user id and the agent's availability for the login page and opens the chat once both
 * are there. start() fills them in, and navigateToChat() decides from m_userId and
 * m_agentAvailable alone; with no agent available it starts refresh(), which ends in another
 * checkAgent(). These coroutines can resume after the page is gone or a newer check has begun, so
 * what they write to members after a co_await depends on a ticket.
 */
#include "features/ai_chat/pages/ai_login_state.h"

#include "common/pref_keys.h"
#include "db_helpers/boot_load.h"
#include "features/ai_chat/data/api_service.h"
#include "generated/l10n.h"
#include "platform/network/http_client.h"
#include "platform/network/http_stream.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"
#include "route/app_route.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace orv {

AiLoginState::AiLoginState(QObject *parent) : QObject(parent) {}

AiLoginState::~AiLoginState() = default;

void AiLoginState::start()
{
    // QCoro tasks run at once up to their first suspension. loadUserId() has none, so the id is in
    // place before checkAgent() begins.
    runDetachedTask("ai login: load user id", loadUserId());
    runDetachedTask("ai login: check agent", checkAgent());
}

QCoro::Task<> AiLoginState::loadUserId()
{
    Preferences &prefs = Preferences::instance();
    QString id = prefs.getString(PrefKey::aiChatUserId).value_or(QString());
    bool mode = prefs.getBool(PrefKey::aiChatUserIdMode).value_or(true);
    // First use, or an empty stored id. The mode is forced to true along with it, because a stored
    // false would describe the new UUID as a custom id.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        prefs.setString(PrefKey::aiChatUserId, id);
        prefs.setBool(PrefKey::aiChatUserIdMode, true);
        prefs.flush();
        mode = true;
    }
    assignNotify(this, m_useUuid, mode, &AiLoginState::useUuidChanged);
    assignNotify(this, m_userId, id, &AiLoginState::userIdChanged);
    // Cleared last, so that whoever reacts to isLoadingChanged finds the id and mode already set.
    assignNotify(this, m_isLoading, false, &AiLoginState::isLoadingChanged);
    co_return;
}

QCoro::Task<bool> AiLoginState::checkHealth(QUrl baseUrl)
{
    HttpStream::Call call;
    call.method = "GET";
    // Joined as text so that a path in the base survives: a base ending in "/v1" gives
    // "/v1/api/health", whereas QUrl::resolved() would replace the path, healthPath being
    // absolute.
    call.url = QUrl(baseUrl.toString() + healthPath);
    call.idleTimeoutMs = AiApiService::kHealthTimeoutMs;
    try {
        auto fetching = HttpStream::fetch(call);
        const HttpStream::Result reply = co_await fetching;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
        co_return error.error == QJsonParseError::NoError &&doc.isObject()
            && doc.object().value(QStringLiteral("status")) == QLatin1String("ok");
    } catch (const std::exception &) {
        // A request that throws counts as "not available", so checkAgent() still reaches its
        // assignment and can replace an earlier true.
        co_return false;
    }
}

QCoro::Task<> AiLoginState::checkAgent()
{
    // Taken before the wait, so that checks are ordered by their start: if a second check begins
    // while the first waits, the first one's late answer is dropped.
    const Ticket check = m_checks.next();
    Preferences &prefs = Preferences::instance();
    const QString agent = prefs.getString(PrefKey::agentId).value_or(QString());
    const QString base = prefs.getString(PrefKey::aiBaseUrl).value_or(QString());
    bool available = false;
    // Without an agent or an address no request is sent, and the result is false.
    if (!agent.isEmpty() && !base.isEmpty()) {
        auto checking = checkHealth(QUrl(base));
        available = co_await checking;
    }
    if (check)
        assignNotify(this, m_agentAvailable, available, &AiLoginState::agentAvailableChanged);
}

QCoro::Task<> AiLoginState::refresh()
{
    const Ticket self = Ticket::whileAlive(this);
    // Set before the first suspension, so a tap that comes during the wait already sees it in
    // navigateToChat() and starts no second refresh.
    assignNotify(this, m_refreshing, true, &AiLoginState::refreshingChanged);
    BootLoad boot;
    auto refreshing = boot.checkMessage();
    co_await refreshing;
    // The page may have been destroyed during the wait; from here on members may be touched only
    // while the ticket holds.
    if (!self)
        co_return;
    auto checking = checkAgent();
    co_await checking;
    if (self)
        assignNotify(this, m_refreshing, false, &AiLoginState::refreshingChanged);
}

void AiLoginState::navigateToChat()
{
    const S &s = S::of();
    if (m_userId.isEmpty()) {
        emit notice(s.pleaseSetTheId());
        return;
    }
    if (m_agentAvailable) {
        openChat();
        return;
    }
    emit notice(s.ConnectionFailure());
    if (!m_refreshing) // a tap during a refresh joins it
        runDetachedTask("ai login: refresh the agent address", refresh());
}

void AiLoginState::openChat()
{
    if (m_chatOpen)
        return;
    // The agent client reads the id, address and agent from the preferences before the chat
    // page's first request; nothing to wait for.
    AiApiService::init();
    // Set before the push, so that a callback running as early as inside pushLocation() would not
    // have its false overwritten. The ticket keeps the callback from touching a destroyed page.
    m_chatOpen = true;
    m_chatEntry = AppRouter::instance().pushLocation(
        chatLocation, Ticket::whileAlive(this).whileFresh([this] { m_chatOpen = false; }));
}

void AiLoginState::copyUserId()
{
    if (m_userId.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_userId);
    emit copied(S::of().idHasCopied());
}

// Changes only the shown values and writes no preferences; the caller must have stored them
// before.
void AiLoginState::applySaved(const QString &userId, bool useUuid)
{
    assignNotify(this, m_userId, userId, &AiLoginState::userIdChanged);
    assignNotify(this, m_useUuid, useUuid, &AiLoginState::useUuidChanged);
}

} // namespace orv
