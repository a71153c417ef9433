#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "platform/async/stale_result.h"

namespace orv {

// The door to the AI assistant: the user id (a new UUID at first use) and its mode, the health
// check of the agent service, and the start of the chat. A start while the agent is not known
// to answer shows the connection failure, refreshes the service settings and checks again;
// taps meanwhile join that refresh, and the chat opens on a later tap.
class AiLoginState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId NOTIFY userIdChanged)
    Q_PROPERTY(bool useUuid READ useUuid NOTIFY useUuidChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool agentAvailable READ agentAvailable NOTIFY agentAvailableChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static inline const QString chatLocation = QStringLiteral("/ai-chat");
    static inline const QString healthPath = QStringLiteral("/api/health");

    explicit AiLoginState(QObject *parent = nullptr);
    ~AiLoginState() override;

    QString userId() const { return m_userId; }
    bool useUuid() const { return m_useUuid; }
    bool isLoading() const { return m_isLoading; }
    bool agentAvailable() const { return m_agentAvailable; }
    bool refreshing() const { return m_refreshing; }

    // The page was created: loads the id and checks the agent, neither waiting for the other.
    Q_INVOKABLE void start();
    // The start button.
    Q_INVOKABLE void navigateToChat();
    Q_INVOKABLE void copyUserId();
    // The editor stored a new id and mode.
    Q_INVOKABLE void applySaved(const QString &userId, bool useUuid);

    // The health request as the page sends it: true when the reply body is a JSON object whose
    // "status" is "ok", whatever the status code; false for anything else.
    static QCoro::Task<bool> checkHealth(QUrl baseUrl);

    QCoro::Task<> loadUserId();
    QCoro::Task<> checkAgent();

signals:
    void userIdChanged();
    void useUuidChanged();
    void isLoadingChanged();
    void agentAvailableChanged();
    void refreshingChanged();
    // A plain notice.
    void notice(const QString &text);
    // The id went to the clipboard; text is the confirmation.
    void copied(const QString &text);

private:
    QCoro::Task<> refresh();
    void openChat();

    QString m_userId;
    bool m_useUuid = true;
    bool m_isLoading = true;
    bool m_agentAvailable = false;
    bool m_refreshing = false;
    // The chat page pushed from here is up (or on its way): another tap pushes nothing.
    bool m_chatOpen = false;
    int m_chatEntry = 0;
    // Only the latest health check's answer counts.
    StaleGuard m_checks{this};
};

} // namespace orv
