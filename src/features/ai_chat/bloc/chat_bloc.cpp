/*
 * Runs the AI chat: it sends a question, turns the streamed events into one growing message in
 * m_chatController, and publishes session list, loading, streaming and error through m_state.
 * Pieces gather in a shared Answer and reach the list through a paced update, at most one of which
 * is pending. Done, error, overflow, broken stream and timeout all meet in finishAnswer, and the
 * completed flag lets just the first of them act. Stopping goes through stopAnswer instead, whose
 * callers publish the idle state themselves. Stored conversations are rebuilt into the same list,
 * with tickets that keep a late reply off the screen.
 */
#include "features/ai_chat/bloc/chat_bloc.h"

#include "features/ai_chat/data/ai_answer_stream.h"
#include "features/ai_chat/data/api_service.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/network/ordered_json.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

#include <QCborArray>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <chrono>
#include <cmath>

namespace orv {

namespace {

// A key missing from a CBOR map reads as undefined, while a JSON null arrives as null; both count
// here as not given.
bool present(const QCborValue &v)
{
    return !v.isUndefined() && !v.isNull();
}

using Wording = ChatBloc::Wording;

// Marks a message whose text is one of the interface's own wordings. Text from the service carries
// no such key, which is how reword leaves it alone after a language change.
const QString kWordingKey = QStringLiteral("wording");

std::optional<Wording> wordingOf(const ChatMessage &m)
{
    const QVariant v = m.customProperties.value(kWordingKey);
    return v.isValid() ? std::optional<Wording>(Wording(v.toInt())) : std::nullopt;
}

// The answer still shows its placeholder: nothing of its text has arrived.
bool showsPlaceholder(const ChatMessage &m)
{
    const std::optional<Wording> w = wordingOf(m);
    return w == Wording::Loading || w == Wording::Thinking;
}

// Text and key are set together: the text is what shows now, the key is what lets it be translated
// later or recognised as a placeholder.
void setWorded(ChatMessage &m, Wording wording)
{
    m.text = ChatBloc::wordingText(wording);
    m.customProperties.insert(kWordingKey, int(wording));
}

// The message tells the failure, kFailureMark first.
void setFailure(ChatMessage &m, const ChatBloc::Failure &failure)
{
    if (failure.wording) {
        setWorded(m, *failure.wording);
    } else {
        m.text = ChatBloc::kFailureMark + failure.message;
        // A message that came with its own words must lose the old key, or the next language
        // change would overwrite the failure with the earlier wording.
        m.customProperties.remove(kWordingKey);
    }
}

// Wall-clock microseconds, used to form message ids; not meant for measuring waits, which
// sinceProgress does.
qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The answer being received: what streamed so far and where it belongs.
struct ChatBloc::Answer
{
    // Equals the "id" property of the message in the list; find, update and stopStreaming go by
    // it.
    QString id;
    QString thinking;
    QString text;
    bool inThinking = false;
    // The session the events named. It stays out of m_state until the answer finishes, so that an
    // error event can leave it unused.
    std::optional<QString> newSessionId;
    // Set by the first path that ends the answer. The handlers test it on entry, so a late signal,
    // such as the stream's end after a "done" event, changes nothing.
    bool completed = false;
    std::optional<QString> sessionAtSend;
    QPointer<AiAnswerStream> stream;
    // The list has shown answer text already (the first text is handed over at once).
    bool textShown = false;
    // Since the answer last grew (or was asked for).
    QElapsedTimer sinceProgress;
};

// Failure wordings begin with kFailureMark, whereas loading, thinking and stopped are plain text.
// The result depends on the current language, so it is worked out at each call and not stored.
QString ChatBloc::wordingText(Wording wording)
{
    const S &s = S::of();
    switch (wording) {
    case Wording::Loading: return s.answerLoading();
    case Wording::Thinking: return s.answerThinking();
    case Wording::Stopped: return s.answerStopped();
    case Wording::NoAnswer: return kFailureMark + s.noAnswerReceived();
    case Wording::ConnectionFailure: return kFailureMark + s.ConnectionFailure();
    case Wording::Unreadable: return kFailureMark + s.answerUnreadable();
    case Wording::UnknownError: return kFailureMark + s.unknownError();
    case Wording::TooLong: return kFailureMark + s.answerTooLong();
    }
    // Reached only for a number outside the enumeration, which is possible because wordingOf casts
    // a stored integer.
    return {};
}

QString ChatBloc::stoppedText()
{
    return S::of().answerStopped();
}

QString ChatBloc::noAnswerText()
{
    return S::of().noAnswerReceived();
}

ChatBloc::ChatBloc(QObject *parent) : QObject(parent), m_chatController(this)
{
    connect(&S::of(), &S::languageChanged, this, &ChatBloc::reword);
    // Single shot, because checkProgress starts it again with just the time that remains.
    m_progress.setSingleShot(true);
    connect(&m_progress, &QTimer::timeout, this, &ChatBloc::checkProgress);
}

// Puts the list into the new language: rows with a wording key get their text anew, and all
// others, questions and answer text included, stay as they are.
void ChatBloc::reword()
{
    for (int row = 0; row < m_chatController.count(); ++row) {
        if (const std::optional<Wording> w = wordingOf(m_chatController.at(row)))
            m_chatController.setText(row, wordingText(*w));
    }
}

ChatBloc::~ChatBloc()
{
    if (m_answer && m_answer->stream)
        m_answer->stream->cancel();
}

QVariant ChatBloc::currentSessionIdValue() const
{
    return m_state.currentSessionId ? QVariant(*m_state.currentSessionId) : QVariant();
}

QVariant ChatBloc::errorValue() const
{
    return m_state.error ? QVariant(*m_state.error) : QVariant();
}

// The single way m_state changes. An equal state is dropped, so callers may publish without
// checking first, and after close the state stays frozen. Handlers copy m_state, alter the fields
// they own and pass the copy in.
void ChatBloc::emitState(const ChatState &next)
{
    if (m_closed || next == m_state)
        return;
    const ChatState old = m_state;
    // Assigned before any signal goes out, so a slot that reads several properties sees the whole
    // new state and never a mixture.
    m_state = next;
    if (old.sessions != next.sessions)
        emit sessionsChanged();
    if (old.currentSessionId != next.currentSessionId)
        emit currentSessionIdChanged();
    if (old.isLoading != next.isLoading)
        emit isLoadingChanged();
    if (old.isStreaming != next.isStreaming)
        emit isStreamingChanged();
    if (old.error != next.error)
        emit errorChanged();
}

// ---- events ---------------------------------------------------------------------------------

void ChatBloc::loadSessions()
{
    if (!m_closed)
        runDetachedTask("chat: load sessions", onLoadSessionsAsync());
}

void ChatBloc::selectSession(const QString &sessionId)
{
    if (!m_closed)
        runDetachedTask("chat: open session", onSelectSessionAsync(sessionId));
}

void ChatBloc::newChat()
{
    if (!m_closed)
        _onNewChat();
}

void ChatBloc::sendMessage(const QString &text)
{
    if (!m_closed)
        _onSendMessage(text);
}

void ChatBloc::cancelGeneration()
{
    if (!m_closed)
        _onCancelGeneration();
}

void ChatBloc::deleteSession(const QString &sessionId)
{
    if (!m_closed)
        runDetachedTask("chat: delete session", onDeleteSessionAsync(sessionId));
}

void ChatBloc::deleteAllSessions()
{
    if (!m_closed)
        runDetachedTask("chat: delete all sessions", onDeleteAllSessionsAsync());
}

void ChatBloc::close()
{
    if (m_closed)
        return;
    // Ends the stream before the list is cleared, so that no pending piece is written into the
    // emptied list. m_closed comes last and turns every later request into a no-op.
    stopAnswer(false);
    dropAnswerUpdate();
    m_chatController.clear();
    m_closed = true;
}

// ---- handlers -------------------------------------------------------------------------------

QCoro::Task<> ChatBloc::onLoadSessionsAsync()
{
    // A later request's reply is the one that counts.
    auto loading = m_listRequests.run(AiApiService::getSessions());
    const StaleResult<QList<QCborMap>> sessions = co_await loading;
    // Empty when the reply is no longer wanted; the newer request will publish its own list.
    if (!sessions)
        co_return;
    // Copied after the wait, not before it, so that whatever changed in the meantime is kept. On
    // failure the sessions already shown stay, and only the error is set.
    ChatState next = m_state;
    if (!sessions->ok()) {
        next.error = failureText(sessions->error());
    } else {
        next.sessions.clear();
        for (const QCborMap &s : sessions->value())
            next.sessions.append(s.toVariantMap());
    }
    emitState(next);
}

// Publishes the streaming state, adds the question, opens the stream, adds a placeholder and
// starts receiving. An exception on the way takes the streaming state back and becomes the error;
// the question stays in the list.
void ChatBloc::_onSendMessage(const QString &text)
{
    // One answer at a time: a question sent while one streams stops that one.
    if (stopAnswer(true)) {
        ChatState idle = m_state;
        idle.isStreaming = false;
        emitState(idle);
    }
    // Every connection below holds its own reference to this answer. A late signal from an earlier
    // stream therefore meets that answer's completed flag and cannot write into the new one.
    auto answer = std::make_shared<Answer>();
    answer->sessionAtSend = m_state.currentSessionId;

    ChatState next = m_state;
    next.isStreaming = true;
    next.error.reset();
    emitState(next);

    // The list shows the question trimmed, while the service gets the text as it was typed.
    m_chatController.add(ChatMessage{text.trimmed(), m_user, QDateTime::currentDateTime(), false, {}});

    try {
        AiAnswerStream *stream = AiApiService::sendMessage(text, answer->sessionAtSend, this);
        m_currentAiMessageId = QString::number(nowMicros());
        // References belong to one answer; without the reset, updateAnswer would attach those of
        // the previous answer to this one.
        m_references.reset();
        answer->id = *m_currentAiMessageId;
        answer->stream = stream;
        ChatMessage placeholder{{},
                                m_aiUser,
                                QDateTime::currentDateTime(),
                                true,
                                QVariantMap{{QStringLiteral("id"), answer->id},
                                            {QStringLiteral("isStreaming"), true},
                                            {QStringLiteral("thinkingProcess"), QString()},
                                            {QStringLiteral("finalAnswer"), QString()}}};
        setWorded(placeholder, Wording::Loading);
        m_chatController.add(placeholder);
        connect(stream, &AiAnswerStream::eventReceived, this,
                [this, answer](const QCborMap &event) { onAnswerEvent(answer, event); });
        // The network layer words its failures in English, and a body that is not text has no
        // words of its own: the interface says them instead.
        connect(stream, &AiAnswerStream::failed, this, [this, answer, stream](const QString &message) {
            if (stream->failedByNetwork())
                onAnswerEnd(answer, Failure{{}, Wording::ConnectionFailure});
            else if (stream->failedByDecoding())
                onAnswerEnd(answer, Failure{{}, Wording::Unreadable});
            else
                onAnswerEnd(answer, Failure{message, std::nullopt});
        });
        connect(stream, &AiAnswerStream::overflowed, this, [this, answer] { onAnswerOverflow(answer); });
        connect(stream, &AiAnswerStream::ended, this, [this, answer] { onAnswerEnd(answer, std::nullopt); });
        // Answer, clock and timer are in place, and all signals connected, before start is called,
        // so even a failure reported from within start finds everything it has to tidy up.
        m_answer = answer;
        answer->sinceProgress.start();
        m_progress.start(AiApiService::answerProgressTimeoutMs());
        stream->start();
    } catch (const std::exception &e) {
        // Still unset when sendMessage itself threw, since no placeholder had been added by then.
        if (m_currentAiMessageId) {
            m_chatController.stopStreaming(*m_currentAiMessageId);
            m_currentAiMessageId.reset();
        }
        ChatState failed = m_state;
        failed.isStreaming = false;
        failed.error = failureText(e);
        emitState(failed);
    }
}

// Builds the whole message afresh from the answer. The wording key is present only while streaming
// without answer text: with thinking "a" and text "" the row reads as thinking, and with text "Hi"
// it is an ordinary message that neither reword nor showsPlaceholder will touch.
void ChatBloc::updateAnswer(const Answer &answer, const QString &text, bool streaming, const QString &finalAnswer)
{
    QVariantMap props{{QStringLiteral("id"), answer.id},
                      {QStringLiteral("isStreaming"), streaming},
                      {QStringLiteral("thinkingProcess"), answer.thinking},
                      {QStringLiteral("finalAnswer"), finalAnswer}};
    if (m_references)
        props.insert(QStringLiteral("references"), *m_references);
    ChatMessage m{text, m_aiUser, QDateTime::currentDateTime(), true, props};
    if (streaming && text.isEmpty())
        setWorded(m, Wording::Thinking);
    m_chatController.update(m);
}

// Gathers pieces so that the list is not rebuilt for each one. An update goes out at once when the
// pace allows it and no frame is being waited for, or when it brings the first answer text;
// otherwise it waits for the next frame. An update still pending for another answer is delivered
// first, not lost.
void ChatBloc::scheduleAnswerUpdate(const std::shared_ptr<Answer> &answer)
{
    if (m_pendingUpdate && m_pendingUpdate != answer)
        flushAnswerUpdate();
    m_pendingUpdate = answer;
    if ((m_updatePace.due() && !m_updatePace.waiting()) || (!answer->textShown && !answer->text.isEmpty())) {
        flushAnswerUpdate();
        return;
    }
    m_updatePace.waitForFrame();
}

void ChatBloc::flushAnswerUpdate()
{
    m_updatePace.stop();
    // Taken out before it is shown, so a nested call finds nothing pending. With nothing pending
    // the function does no more than stop the wait, which is why the ending paths can call it
    // freely.
    const std::shared_ptr<Answer> answer = std::exchange(m_pendingUpdate, nullptr);
    if (!answer)
        return;
    // Built now, from the answer as it stands: the pieces in between cost no copy of the text.
    updateAnswer(*answer, answer->text, true, answer->text);
    if (!answer->textShown && !answer->text.isEmpty()) {
        answer->textShown = true;
        // The wait a user sees is over: the rest may come a frame at a time.
        if (answer->stream)
            answer->stream->setPaced(true);
    }
    m_updatePace.delivered();
}

// Discards the pending update instead of showing it, for a list that is about to be cleared.
void ChatBloc::dropAnswerUpdate()
{
    m_updatePace.stop();
    m_pendingUpdate.reset();
}

// Takes one event in a set order: session id, references, text piece, then the end. An event of an
// unknown name can still bring a session id and is otherwise ignored.
void ChatBloc::onAnswerEvent(const std::shared_ptr<Answer> &answer, const QCborMap &event)
{
    if (answer->completed)
        return;
    const QCborValue nameValue = event.value(QStringLiteral("event"));
    const QString name = present(nameValue) ? AiApiService::text(nameValue) : QString();

    const QCborValue sessionId = event.value(QStringLiteral("session_id"));
    // The latest id wins, and for "session_created" the "sessionId" field goes before this one.
    if (present(sessionId))
        answer->newSessionId = AiApiService::text(sessionId);
    if (name == QLatin1String("session_created")) {
        const QCborValue created = event.value(QStringLiteral("sessionId"));
        if (present(created))
            answer->newSessionId = AiApiService::text(created);
    }

    const QCborValue data = event.value(QStringLiteral("data"));
    if (name == QLatin1String("message_end") && data.isMap()) {
        const QCborValue reference = data.toMap().value(QStringLiteral("reference"));
        if (reference.isMap()) {
            // Starts from an empty map even when no chunks follow, so the new reference replaces
            // the earlier one completely. Chunks that are not maps are left out.
            m_references = QVariantMap();
            const QCborValue chunks = reference.toMap().value(QStringLiteral("chunks"));
            if (chunks.isMap()) {
                const QCborMap map = chunks.toMap();
                for (auto it = map.begin(); it != map.end(); ++it) {
                    if (it.value().isMap())
                        m_references->insert(AiApiService::text(it.key()), it.value().toMap().toVariantMap());
                }
            }
            // The list hears of them now: a "done" right after adds no piece that would carry them.
            scheduleAnswerUpdate(answer);
        }
    }

    if (name == QLatin1String("message") && data.isMap()) {
        const QCborMap d = data.toMap();
        const QCborValue content = d.value(QStringLiteral("content"));
        const QCborValue start = d.value(QStringLiteral("start_to_think"));
        const QCborValue end = d.value(QStringLiteral("end_to_think"));
        // A piece whose fields have other types is not understood and is left out.
        const bool understood = (!present(content) || content.isString()) && (!present(start) || start.isBool())
                                && (!present(end) || end.isBool());
        if (understood) {
            const QString piece = content.isString() ? content.toString() : QString();
            const bool startFlag = start.isBool() && start.toBool();
            const bool endFlag = end.isBool() && end.toBool();
            // The 5 is the length of the "\n---\n" separator that may be added below. With 10
            // characters of text, 20 of thinking and a piece of 4, the sum is 39, and it counts
            // the separator whether or not this piece needs one.
            if (answer->text.size() + answer->thinking.size() + piece.size() + 5 > kMaxAnswerChars) {
                onAnswerOverflow(answer);
                return;
            }
            // Only a piece with content counts as progress. Empty pieces and thinking marks do not
            // hold off the timeout of checkProgress.
            if (!startFlag && !endFlag && !piece.isEmpty())
                answer->sinceProgress.restart();
            // A flagged event only switches the mode, and its content is not added. Start, "a",
            // end, start, "b" gives the thinking "a\n---\nb"; the first start adds no separator
            // because the thinking is still empty.
            if (startFlag) {
                answer->inThinking = true;
                if (!answer->thinking.isEmpty())
                    answer->thinking += QStringLiteral("\n---\n");
            }
            if (!startFlag && !endFlag) {
                if (answer->inThinking)
                    answer->thinking += piece;
                else
                    answer->text += piece;
            }
            // Tested after the start flag, so an event that carries both leaves the answer outside
            // thinking.
            if (endFlag)
                answer->inThinking = false;
            scheduleAnswerUpdate(answer);
        }
    }

    if (name == QLatin1String("workflow_finished") || name == QLatin1String("done")) {
        // Only "workflow_finished" brings a complete output. For "done" the output stays empty,
        // and the answer is whatever has streamed.
        const QCborValue outputs = name == QLatin1String("workflow_finished") && data.isMap()
                                       ? data.toMap().value(QStringLiteral("outputs"))
                                       : QCborValue();
        const QCborValue content = outputs.isMap() ? outputs.toMap().value(QStringLiteral("content")) : QCborValue();
        const QString output = content.isString() ? content.toString() : QString();
        // Checked before completed is set, because onAnswerOverflow does nothing for a completed
        // answer.
        if (output.size() > kMaxAnswerChars) {
            onAnswerOverflow(answer);
            return;
        }
        answer->completed = true;
        if (name == QLatin1String("workflow_finished") && data.isMap()) {
            if (!output.isEmpty()) {
                // Delivers the pending pieces first; left pending, they would be flushed in
                // finishAnswer and overwrite the final message below.
                flushAnswerUpdate();
                static const QRegularExpression think(QStringLiteral("<think>.*?</think>"),
                                                      QRegularExpression::DotMatchesEverythingOption);
                // "<think>a</think> Hi" becomes "Hi". An output that holds nothing but thinking
                // becomes empty and falls back to the streamed text.
                QString finalAnswer = QString(output).remove(think).trimmed();
                if (finalAnswer.isEmpty())
                    finalAnswer = answer->text;
                // An answer whose text never streamed shows its final answer.
                updateAnswer(*answer, answer->text.isEmpty() ? finalAnswer : answer->text, false, finalAnswer);
            }
        }
        finishAnswer(answer, std::nullopt, answer->newSessionId ? answer->newSessionId : answer->sessionAtSend);
        return;
    }

    if (name == QLatin1String("error")) {
        // Set before anything is shown, so the end of the stream that may follow does not report a
        // second failure.
        answer->completed = true;
        const QCborValue err = event.value(QStringLiteral("error"));
        flushAnswerUpdate();
        showFailure(*answer,
                    present(err) ? Failure{AiApiService::text(err), std::nullopt} : Failure{{}, Wording::UnknownError});
        // The session id of a failed answer is not taken over.
        finishAnswer(answer, std::nullopt, answer->sessionAtSend);
        return;
    }
}

// Serves a stream that ended without a closing event, one that failed, and the timeout. Without a
// failure, an answer that has text simply stands, and one still on its placeholder gets the
// no-answer wording in finishAnswer.
void ChatBloc::onAnswerEnd(const std::shared_ptr<Answer> &answer, const std::optional<Failure> &failure)
{
    if (answer->completed)
        return;
    answer->completed = true;
    if (failure) {
        // Cut by the network or unreadable: what came stays, and the failure is told below it,
        // so a cut answer does not read as a whole one.
        flushAnswerUpdate();
        showFailure(*answer, *failure);
    }
    finishAnswer(answer, std::nullopt, answer->newSessionId ? answer->newSessionId : answer->sessionAtSend);
}

void ChatBloc::checkProgress()
{
    if (!m_answer || m_answer->completed)
        return;
    // Pieces restart the clock but not the timer, so the timer can fire early. With a limit of
    // 60000 ms and the last piece 20000 ms ago, 40000 ms are left and the timer is set for those;
    // at zero or below, the answer ends as a connection failure.
    const qint64 left = AiApiService::answerProgressTimeoutMs() - m_answer->sinceProgress.elapsed();
    if (left > 0) {
        m_progress.start(int(left));
        return;
    }
    onAnswerEnd(m_answer, Failure{{}, Wording::ConnectionFailure});
}

// Tells the failure in the answer's own row or in a row below it, depending on whether answer text
// came. Callers flush first, since the choice relies on the row matching the answer.
void ChatBloc::showFailure(const Answer &answer, const Failure &failure)
{
    const std::optional<ChatMessage> current = m_chatController.find(answer.id);
    if (current && answer.text.isEmpty() && showsPlaceholder(*current)) {
        // Nothing of the answer arrived: the placeholder itself tells the failure.
        ChatMessage m = *current;
        // Works on a copy of the current row, so thinking and references that did arrive stay with
        // it.
        setFailure(m, failure);
        m.customProperties.insert(QStringLiteral("isStreaming"), false);
        m_chatController.update(m);
        return;
    }
    if (current && current->isStreaming()) {
        ChatMessage m = *current;
        m.customProperties.insert(QStringLiteral("isStreaming"), false);
        m_chatController.update(m);
    }
    // This row has no id, so later updates of the answer do not reach it; a failure with a wording
    // still follows a language change.
    ChatMessage m{{}, m_aiUser, QDateTime::currentDateTime(), true, {}};
    setFailure(m, failure);
    m_chatController.add(m);
}

// Reached from a piece or a final output over the bound, and from the stream's own overflow
// signal.
void ChatBloc::onAnswerOverflow(const std::shared_ptr<Answer> &answer)
{
    if (answer->completed)
        return;
    answer->completed = true;
    // The text so far is shown as it stands, then the failure.
    flushAnswerUpdate();
    showFailure(*answer, Failure{{}, Wording::TooLong});
    // The service keeps the conversation it started, cut or not.
    finishAnswer(answer, std::nullopt, answer->newSessionId ? answer->newSessionId : answer->sessionAtSend);
}

// The common end of every answer that was not stopped by the user. It settles the row, releases
// the stream and timer, and then publishes the session. After showFailure has replaced the
// placeholder, the row no longer counts as one, so the no-answer wording does not cover the
// failure already told.
void ChatBloc::finishAnswer(const std::shared_ptr<Answer> &answer, const std::optional<Failure> &failure,
                            const std::optional<QString> &completedSession)
{
    // However it ended, the answer no longer reads as arriving; one that got no answer text
    // says why instead of "Loading...".
    flushAnswerUpdate();
    if (std::optional<ChatMessage> current = m_chatController.find(answer->id)) {
        ChatMessage m = *current;
        bool changed = false;
        if (m.isStreaming()) {
            m.customProperties.insert(QStringLiteral("isStreaming"), false);
            changed = true;
        }
        if (answer->text.isEmpty() && showsPlaceholder(m)) {
            setFailure(m, failure.value_or(Failure{{}, Wording::NoAnswer}));
            changed = true;
        }
        if (changed)
            m_chatController.update(m);
    }
    m_chatController.stopStreaming(answer->id);
    // Compared first, so that ending this answer cannot clear the id of another one.
    if (m_currentAiMessageId == answer->id)
        m_currentAiMessageId.reset();
    if (answer->stream)
        answer->stream->cancel();
    answer->stream = nullptr;
    // When the call comes from checkProgress, the parameter refers to m_answer itself and is null
    // after the reset, so nothing below may use it.
    if (m_answer == answer) {
        m_answer.reset();
        m_progress.stop();
    }
    _onStreamCompleted(completedSession);
}

// Without an id the current session stays. The list is loaded again because the answer may have
// started a new conversation.
void ChatBloc::_onStreamCompleted(std::optional<QString> sessionId)
{
    ChatState next = m_state;
    if (sessionId)
        next.currentSessionId = sessionId;
    next.isStreaming = false;
    emitState(next);
    loadSessions();
}

// Keeps what has arrived and marks it as stopped; only a row still on its placeholder gets the
// stopped wording. The flush comes first so that the last pieces are not lost.
void ChatBloc::markStopped(const QString &id)
{
    flushAnswerUpdate();
    const std::optional<ChatMessage> current = m_chatController.find(id);
    if (!current)
        return;
    ChatMessage m = *current;
    if (showsPlaceholder(m))
        setWorded(m, Wording::Stopped);
    m.customProperties.insert(QStringLiteral("isStreaming"), false);
    m.customProperties.insert(QStringLiteral("stopped"), true);
    m_chatController.update(m);
}

// Ends a running answer without publishing a state, so callers must clear isStreaming themselves.
// With true the row stays and is marked stopped; with false the pending update is dropped, for
// callers that clear the list next. Returns whether an answer was running.
bool ChatBloc::stopAnswer(bool stopped)
{
    const bool running = m_answer != nullptr;
    if (!stopped)
        dropAnswerUpdate(); // the conversation it belonged to is going
    if (m_answer) {
        // Set before the cancel, so that a handler reached through a signal still under way
        // returns at once.
        m_answer->completed = true;
        if (m_answer->stream)
            m_answer->stream->cancel(); // detaches before it aborts: nothing follows
        m_answer.reset();
        m_progress.stop();
    }
    if (m_currentAiMessageId) {
        // Works although m_answer is already gone, because a pending update holds its own
        // reference to the answer.
        if (stopped)
            markStopped(*m_currentAiMessageId);
        m_chatController.stopStreaming(*m_currentAiMessageId);
        m_currentAiMessageId.reset();
    }
    return running;
}

void ChatBloc::_onCancelGeneration()
{
    stopAnswer(true);
    ChatState next = m_state;
    next.isStreaming = false;
    emitState(next);
}

void ChatBloc::_onNewChat()
{
    stopAnswer(false);
    // Makes the ticket of a conversation still being fetched stale, so its messages do not land in
    // the new chat. isLoading is left to that fetch, which clears it on return.
    m_conversations.drop();
    m_chatController.clear();
    ChatState next = m_state;
    next.currentSessionId.reset();
    next.isStreaming = false;
    next.error.reset();
    emitState(next);
}

// The id is taken by value because the coroutine uses it after waiting, when the caller's string
// may be gone.
QCoro::Task<> ChatBloc::onDeleteSessionAsync(QString sessionId)
{
    // The answer of the conversation being deleted goes first, as for a new chat.
    if (m_state.currentSessionId == sessionId && stopAnswer(true)) {
        ChatState idle = m_state;
        idle.isStreaming = false;
        emitState(idle);
    }
    auto deleting = Ticket::whileAlive(this).run(AiApiService::deleteSessions(false, QStringList{sessionId}));
    const StaleResult<void> deleted = co_await deleting;
    // Empty once the bloc no longer exists, so this return must come before any member is touched.
    if (!deleted)
        co_return;
    if (!deleted->ok()) {
        ChatState next = m_state;
        next.error = failureText(deleted->error());
        // Publishes the error for the chat as a whole, while the signal after it tells which
        // session could not be deleted.
        emitState(next);
        emit sessionDeleteFailed(sessionId);
        co_return;
    }
    if (m_closed)
        co_return;
    emit sessionDeleted(sessionId);
    // Compared again after the wait: the user may have opened another conversation meanwhile, and
    // that one must stay on screen.
    if (m_state.currentSessionId == sessionId)
        leaveSession();
    loadSessions();
}

// Empties the screen as a new chat does, but leaves an error that is being shown in place.
void ChatBloc::leaveSession()
{
    stopAnswer(false);
    m_conversations.drop();
    m_chatController.clear();
    ChatState next = m_state;
    next.currentSessionId.reset();
    next.isStreaming = false;
    emitState(next);
}

// A running answer stops at once, but the messages stay until the service confirms. After a
// failure the conversation is still there, with the error set.
QCoro::Task<> ChatBloc::onDeleteAllSessionsAsync()
{
    if (stopAnswer(true)) {
        ChatState idle = m_state;
        idle.isStreaming = false;
        emitState(idle);
    }
    auto deleting = Ticket::whileAlive(this).run(AiApiService::deleteSessions(true));
    const StaleResult<void> deleted = co_await deleting;
    if (!deleted)
        co_return;
    if (!deleted->ok()) {
        ChatState next = m_state;
        next.error = failureText(deleted->error());
        emitState(next);
        co_return;
    }
    if (m_closed)
        co_return;
    leaveSession();
    loadSessions();
}

// ---- stored session rebuild -----------------------------------------------------------------

std::pair<QString, QString> ChatBloc::splitThinking(const QString &text)
{
    static const QRegularExpression think(QStringLiteral("<think>(.*?)</think>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Opens the second stored form, in which the thinking is a quoted block closed by "---" and a
    // blank line.
    static const QString marker = QStringLiteral("> 🧠 思考与状态跟踪：\n");
    static const QRegularExpression quote(QStringLiteral("^> "), QRegularExpression::MultilineOption);
    QString thinking;
    QString answer = text;
    const QRegularExpressionMatch m = think.match(text);
    if (m.hasMatch()) {
        // A second opening tag inside the block becomes a separator: "<think>a<think>b</think>c"
        // gives the thinking "a\n---\nb" and the answer "c".
        thinking = m.captured(1).trimmed().replace(QStringLiteral("<think>"), QStringLiteral("\n---\n"));
        answer = QString(text).remove(think).trimmed();
    }
    if (thinking.isEmpty() && text.contains(marker)) {
        const QStringList parts = text.split(QStringLiteral("---\n\n"));
        // Anything but exactly two parts is ambiguous, for instance when the answer contains the
        // same divider, and then the text stays whole.
        if (parts.size() == 2) {
            // The marker goes before the quote signs, because removing those first would take its
            // leading "> " and it would no longer match. A quoted line "> a" under the marker
            // leaves "a".
            thinking = QString(parts.at(0)).remove(marker).remove(quote).trimmed();
            answer = parts.at(1).trimmed();
        }
    }
    return {thinking, answer};
}

// Opens a stored conversation: the state switches and the list empties at once, and the messages
// are added when the fetch returns. The id is held by value across that wait.
QCoro::Task<> ChatBloc::onSelectSessionAsync(QString sessionId)
{
    // An answer still arriving belongs to the conversation being left.
    stopAnswer(false);
    const Ticket conversation = m_conversations.next();
    // The two tickets go stale at different times. Opening B while A loads makes both of A's
    // stale, and B clears isLoading. A new chat while A loads makes only the conversation ticket
    // stale, so A's return still has to clear isLoading.
    const Ticket rebuild = m_rebuilds.next();
    ChatState loading = m_state;
    loading.currentSessionId = sessionId;
    loading.isLoading = true;
    loading.isStreaming = false;
    emitState(loading);
    m_chatController.clear();

    auto fetching = settle(AiApiService::getMessages(sessionId));
    Settled<QList<QCborMap>> fetched = co_await fetching;
    if (!fetched.ok())
        std::rethrow_exception(fetched.error());
    if (!conversation) {
        // Another conversation took the screen meanwhile (or the bloc went); this one is not shown.
        if (rebuild && !m_closed) {
            ChatState done = m_state;
            done.isLoading = false;
            emitState(done);
        }
        co_return;
    }
    if (m_closed)
        co_return;
    const QList<QCborMap> &stored = fetched.value();
    try {
        const qint64 base = nowMicros();
        int counter = 0;
        for (const QCborMap &message : stored) {
            // Any role other than "user", a missing one included, is shown as the assistant's.
            const bool isUser = message.value(QStringLiteral("role")) == QCborValue(QStringLiteral("user"));
            QString text;
            // The first of these fields that is present supplies the text, and the later ones are
            // not looked at.
            for (const char *key : {"content", "query", "prompt"}) {
                const QCborValue v = message.value(QString::fromLatin1(key));
                if (present(v)) {
                    text = AiApiService::text(v);
                    break;
                }
            }
            // An empty question still gets a row, with a fixed text, so that the answer after it
            // does not stand alone; an empty answer is skipped.
            if (text.isEmpty() && isUser)
                text = QStringLiteral("（空消息）");
            if (text.isEmpty())
                continue;
            // A stored message past the answer bound shows as a streamed one would have: cut at
            // the bound, the failure below it.
            if (text.size() > kMaxAnswerChars) {
                qsizetype keep = kMaxAnswerChars;
                // A character outside the basic plane takes two UTF-16 units. If the last unit
                // kept is the first half of such a pair, it is dropped too: with a bound of 10 and
                // the half at index 9, 9 units stay.
                if (text.at(keep - 1).isHighSurrogate())
                    --keep;
                text = text.left(keep) + QStringLiteral("\n\n") + wordingText(Wording::TooLong);
            }

            QDateTime created;
            const QCborValue time = message.value(QStringLiteral("create_time"));
            // The time is in seconds: 2 becomes 2000 ms and 1.5 becomes 1500 ms. NaN and infinity
            // are kept out because converting them to an integer is undefined; they get the
            // current time, as a missing value does.
            if (time.isInteger())
                created = QDateTime::fromMSecsSinceEpoch(time.toInteger() * 1000);
            else if (time.isDouble() && std::isfinite(time.toDouble()))
                created = QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(time.toDouble() * 1000.0)));
            else
                created = QDateTime::currentDateTime();

            const auto [thinking, answer] = splitThinking(text);
            const std::optional<QVariantMap> references =
                _convertReferenceData(message.value(QStringLiteral("reference")));

            ++counter;
            // One base for the whole rebuild and a counter for each message added: base 1000 gives
            // "1000_1", "1000_2" and so on, unique within the list.
            QVariantMap props{
                {QStringLiteral("id"), QStringLiteral("%1_%2").arg(QString::number(base), QString::number(counter))}};
            if (!thinking.isEmpty())
                props.insert(QStringLiteral("thinkingProcess"), thinking);
            if (references && !references->isEmpty())
                props.insert(QStringLiteral("references"), *references);
            m_chatController.add(ChatMessage{answer, isUser ? m_user : m_aiUser, created, true, props});
        }
        ChatState done = m_state;
        done.isLoading = false;
        emitState(done);
    } catch (const std::exception &e) {
        // Messages added before the exception stay in the list, and the error is shown with them.
        ChatState failed = m_state;
        failed.isLoading = false;
        failed.error = failureText(e);
        emitState(failed);
    }
}

// Brings the stored forms of references, an array, a map or JSON text, to one map from key to
// chunk. Anything that yields no chunk gives no value, and the caller then leaves the property
// out.
std::optional<QVariantMap> ChatBloc::_convertReferenceData(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::Array: {
        QVariantMap result;
        const QCborArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list.at(i).isMap())
                continue;
            const QCborMap e = list.at(i).toMap();
            const QCborValue citation = e.value(QStringLiteral("citation_id"));
            // The fallback uses the position in the array, skipped entries included: a chunk
            // without citation at index 1 becomes "ref_1" even if entry 0 was not a map. When two
            // chunks share a key, the later one replaces the earlier.
            const QString key = present(citation) ? AiApiService::text(citation) : QStringLiteral("ref_%1").arg(i);
            QVariantMap chunk;
            for (const char *field : {"id", "content", "document_id", "document_name", "dataset_id", "image_id"}) {
                const QCborValue v = e.value(QString::fromLatin1(field));
                // Missing fields are filled with empty text, an empty list or 0.0, so each chunk
                // built from an array has the same set of keys.
                chunk.insert(QString::fromLatin1(field), present(v) ? AiApiService::text(v) : QString());
            }
            const QCborValue positions = e.value(QStringLiteral("positions"));
            chunk.insert(QStringLiteral("positions"), present(positions) ? positions.toVariant() : QVariantList());
            for (const char *field : {"similarity", "vector_similarity", "term_similarity"}) {
                const QCborValue v = e.value(QString::fromLatin1(field));
                chunk.insert(QString::fromLatin1(field), present(v) ? v.toVariant() : QVariant(0.0));
            }
            chunk.insert(QStringLiteral("citation_id"), key);
            result.insert(key, chunk);
        }
        if (result.isEmpty())
            return std::nullopt;
        return result;
    }
    case QCborValue::Map: {
        const QCborMap map = value.toMap();
        // Also guards the read of the first member below, which needs at least one entry.
        if (map.isEmpty())
            return std::nullopt;
        // The service's first member decides the shape (the map keeps the order it sent).
        const QCborValue first = map.begin().value();
        // A map of chunks: member keys become reference keys, and a member that is not a map is
        // wrapped, so "a": "text" becomes "a" with the content "text".
        if (first.isMap() && first.toMap().contains(QStringLiteral("content"))) {
            QVariantMap result;
            for (auto it = map.begin(); it != map.end(); ++it) {
                const QString key = AiApiService::text(it.key());
                if (it.value().isMap())
                    result.insert(key, it.value().toMap().toVariantMap());
                else
                    result.insert(key, QVariantMap{{QStringLiteral("content"), AiApiService::text(it.value())}});
            }
            return result;
        }
        // The map is itself a single chunk, filed under its own id or, without one, under "ref_0".
        if (map.contains(QStringLiteral("content"))) {
            const QCborValue id = map.value(QStringLiteral("id"));
            return QVariantMap{{present(id) ? AiApiService::text(id) : QStringLiteral("ref_0"), map.toVariantMap()}};
        }
        return std::nullopt;
    }
    case QCborValue::String: {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        // Parsed with member order kept, since the map case decides by the first member;
        // QJsonObject would sort the keys.
        const std::optional<QCborValue> decoded = orderedjson::parse(QStringView(text));
        if (!decoded)
            return std::nullopt;
        // The decoded value goes through the same cases. Text inside text loses one layer of
        // quoting each time, so the recursion ends.
        return _convertReferenceData(*decoded);
    }
    default: return std::nullopt;
    }
}

} // namespace orv
