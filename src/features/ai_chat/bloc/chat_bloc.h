#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "features/ai_chat/bloc/chat_message_model.h"
#include "features/ai_chat/bloc/chat_state.h"
#include "features/ai_chat/bloc/chat_user.h"
#include "platform/views/frame_pace.h"
#include "platform/async/stale_result.h"

namespace orv {

class AiAnswerStream;

// The chat page's state machine: it turns a question into the user's message and an answer
// that grows while the agent service streams it (thinking apart from the answer text, the
// references attached), opens stored sessions and deletes them. The state is published as
// properties, each with its own change signal, and an equal state is not published; the
// conversation is the message list `chatController`. Events are the invokables below; each
// runs as it arrives, without waiting for one still waiting on the network.
class ChatBloc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    Q_PROPERTY(QVariant currentSessionId READ currentSessionIdValue NOTIFY currentSessionIdChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(orv::ChatMessageModel *chatController READ chatController CONSTANT)
    Q_PROPERTY(orv::ChatUser user READ user CONSTANT)
    Q_PROPERTY(orv::ChatUser aiUser READ aiUser CONSTANT)
public:
    static inline const QString kFailureMark = QStringLiteral("❌ ");
    // The texts a message takes from the bloc itself rather than from the service. A message
    // showing one keeps which it is (its "wording" property), and says it again in the new
    // language as soon as the interface switches.
    enum class Wording { Loading, Thinking, Stopped, NoAnswer, ConnectionFailure, Unreadable, UnknownError, TooLong };
    // The message text of a wording in the interface's language, the failures with kFailureMark.
    static QString wordingText(Wording wording);
    // The answer's placeholder before any event, and while only thinking has arrived.
    static QString loadingText() { return wordingText(Wording::Loading); }
    static QString thinkingText() { return wordingText(Wording::Thinking); }
    // How an answer failed: the service's or the transport's own message, or one of the bloc's
    // texts.
    struct Failure
    {
        QString message;
        std::optional<Wording> wording;
    };
    // A stopped answer that had no text yet.
    static QString stoppedText();
    // Shown for an answer that ended without any answer text or failure.
    static QString noAnswerText();
    // An answer (its text and thinking together) ends once it would grow past this many
    // characters, far above any real one: each character costs layout and memory in the view,
    // and an endless stream would otherwise take the window down with it.
    static constexpr qsizetype kMaxAnswerChars = 500'000;

    explicit ChatBloc(QObject *parent = nullptr);
    ~ChatBloc() override;

    const ChatState &state() const { return m_state; }
    QVariantList sessions() const { return m_state.sessions; }
    std::optional<QString> currentSessionId() const { return m_state.currentSessionId; }
    QVariant currentSessionIdValue() const;
    bool isLoading() const { return m_state.isLoading; }
    bool isStreaming() const { return m_state.isStreaming; }
    std::optional<QString> error() const { return m_state.error; }
    QVariant errorValue() const;
    ChatMessageModel *chatController() { return &m_chatController; }
    ChatUser user() const { return m_user; }
    ChatUser aiUser() const { return m_aiUser; }
    std::optional<QString> currentAiMessageId() const { return m_currentAiMessageId; }

    Q_INVOKABLE void loadSessions();
    Q_INVOKABLE void selectSession(const QString &sessionId);
    Q_INVOKABLE void newChat();
    Q_INVOKABLE void sendMessage(const QString &text);
    Q_INVOKABLE void cancelGeneration();
    Q_INVOKABLE void deleteSession(const QString &sessionId);
    Q_INVOKABLE void deleteAllSessions();
    // Cancels a running answer, empties the message list; later events do nothing.
    Q_INVOKABLE void close();

    // A stored "reference" in any of its shapes as a map from reference key to chunk map.
    static std::optional<QVariantMap> _convertReferenceData(const QCborValue &value);
    // Splits a stored answer into (thinking, answer).
    static std::pair<QString, QString> splitThinking(const QString &text);

signals:
    void sessionsChanged();
    void currentSessionIdChanged();
    void isLoadingChanged();
    void isStreamingChanged();
    void errorChanged();
    // The outcome of a DeleteSession, for a list that took the row away at once.
    void sessionDeleted(const QString &sessionId);
    void sessionDeleteFailed(const QString &sessionId);

private:
    struct Answer;

    QCoro::Task<> onLoadSessionsAsync();
    QCoro::Task<> onSelectSessionAsync(QString sessionId);
    void _onNewChat();
    void _onSendMessage(const QString &text);
    void _onCancelGeneration();
    QCoro::Task<> onDeleteSessionAsync(QString sessionId);
    QCoro::Task<> onDeleteAllSessionsAsync();
    void _onStreamCompleted(std::optional<QString> sessionId);

    void emitState(const ChatState &next);
    void onAnswerEvent(const std::shared_ptr<Answer> &answer, const QCborMap &event);
    void onAnswerEnd(const std::shared_ptr<Answer> &answer, const std::optional<Failure> &failure);
    // The answer outgrew a bound: it ends where it stands and the failure is shown below it.
    void onAnswerOverflow(const std::shared_ptr<Answer> &answer);
    // The running answer added no text for the progress time-out: it ends as a silent one does.
    void checkProgress();
    // "❌ " and the message: in place of the placeholder when no answer text came, else as a
    // message of its own below the answer, which stops streaming.
    void showFailure(const Answer &answer, const Failure &failure);
    // The answer message as it stands; the placeholder while `text` is empty.
    void updateAnswer(const Answer &answer, const QString &text, bool streaming, const QString &finalAnswer);
    // A streamed piece changed the answer: the list hears of it at most once a frame, the first
    // change at once; flushAnswerUpdate hands a waiting change over now, before anything else
    // touches the list, and dropAnswerUpdate forgets it with the conversation.
    void scheduleAnswerUpdate(const std::shared_ptr<Answer> &answer);
    void flushAnswerUpdate();
    void dropAnswerUpdate();
    void finishAnswer(const std::shared_ptr<Answer> &answer, const std::optional<Failure> &failure,
                      const std::optional<QString> &completedSession);
    // Every message showing a wording of the bloc says it in the interface's language.
    void reword();
    // Stops the running answer's listener and its mark; with markStopped the answer reads as a
    // stopped one. Returns whether one was running.
    bool stopAnswer(bool markStopped);
    // The shown session is gone: its answer stops, and the page shows no session.
    void leaveSession();
    void markStopped(const QString &id);

    ChatState m_state;
    ChatMessageModel m_chatController;
    const ChatUser m_user{QStringLiteral("user"), QStringLiteral("User")};
    const ChatUser m_aiUser{QStringLiteral("ai"), QStringLiteral("AI Assistant")};
    std::optional<QVariantMap> m_references;
    std::shared_ptr<Answer> m_answer;
    std::optional<QString> m_currentAiMessageId;
    std::shared_ptr<Answer> m_pendingUpdate;
    FramePace m_updatePace{[this] { flushAnswerUpdate(); }};
    QTimer m_progress;
    // A new ticket whenever the conversation shown is replaced, so a slow rebuild can't land
    // in another conversation; per rebuild, so only the latest one ends the loading; and per
    // session-list request, so only the latest is published.
    StaleGuard m_conversations{this};
    StaleGuard m_rebuilds{this};
    StaleGuard m_listRequests{this};
    bool m_closed = false;
};

} // namespace orv
