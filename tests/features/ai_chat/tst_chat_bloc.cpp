/*
 * Exercises ChatBloc with real requests to a FakeAgentService and checks the messages shown, the
 * current session and the requests made while an answer streams, fails, is stopped or is left
 * behind. The question's text picks the fake's script, either a built-in one or one given to
 * setAnswerer(). Sending adds the question and a placeholder that the stream then fills, and the
 * tests wait with QTRY_ macros before reading the model. Where nothing more may happen, several
 * tests first make a round trip with runSync(getSessions()), so that late work has had time to
 * show.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "generated/l10n.h"
#include "platform/network/http_client.h"
#include "platform/files/preferences.h"
#include "qml_warnings.h"
#include "test_home.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

using namespace orv;
using orv::test::FakeAgentService;
using orv::test::runSync;

namespace {

// Joins every message's text with its custom properties, so a search for a forbidden word also
// covers what is stored beside the text, such as the thinking process or the references.
QString dump(const ChatMessageModel &model)
{
    QString all;
    for (const ChatMessage &m : model.messages())
        all += m.text + QJsonDocument(QJsonObject::fromVariantMap(m.customProperties)).toJson();
    return all;
}

} // namespace

class TestChatBloc : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeAgentService> m_agent;
    // Each test's own user, so no session cache of an earlier test is in the way.
    QByteArray m_user;
    // Lives in the test object, so it keeps counting across test functions and data rows:
    // "user-1", "user-2" and so on.
    int m_run = 0;

    // The session list requests the fake has seen. Their number shows whether the bloc refreshed
    // the list, so a test's own runSync(getSessions()) has to be counted in.
    QStringList listRequests() const { return m_agent->requests().filter(QStringLiteral("GET ")); }
    // An empty conversation gives a default message instead of reading past the end, which lets a
    // polling wait call this at any time.
    ChatMessage last(ChatBloc &bloc) const
    {
        const auto all = bloc.chatController()->messages();
        return all.isEmpty() ? ChatMessage{} : all.last();
    }
    // Index 1 is the first answer in a new conversation, right behind its question. Callers
    // dereference the result without a check; they can because sendMessage() adds question and
    // placeholder before it returns, unless the sending itself fails.
    std::optional<ChatMessage> answer(ChatBloc &bloc, int index = 1) const
    {
        const auto all = bloc.chatController()->messages();
        if (index >= all.size())
            return std::nullopt;
        return all.at(index);
    }
    // Looks at the messages and at the bloc's own flag, since a message left marked as streaming
    // would keep its waiting look even after the bloc has stopped.
    static bool finished(ChatBloc &bloc)
    {
        for (const ChatMessage &m : bloc.chatController()->messages()) {
            if (m.isStreaming())
                return false;
        }
        return !bloc.isStreaming();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        m_agent = std::make_unique<FakeAgentService>();
        m_user = "user-" + QByteArray::number(++m_run);
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        p.setString(PrefKey::agentId, QStringLiteral("A1"));
        p.setString(PrefKey::aiChatUserId, QString::fromLatin1(m_user));
        AiApiService::init();
        // These limits are static and several tests lower them, to 300 ms or 4096 bytes, so they
        // go back to their defaults before each test.
        AiApiService::setStreamIdleTimeoutMs(AiApiService::kStreamIdleTimeoutMs);
        AiApiService::setAnswerProgressTimeoutMs(AiApiService::kStreamIdleTimeoutMs);
        AiApiService::setMaxAnswerBytes(AiApiService::kMaxAnswerBytes);
    }
    // The blocs are locals of the test functions, so they are gone before the fake is.
    void cleanup() { m_agent.reset(); }

    // Follows one complete answer from the placeholder to the stored references, then asks again
    // to see that the session is continued.
    void aWholeAnswer()
    {
        ChatBloc bloc;
        QSignalSpy streaming(&bloc, &ChatBloc::isStreamingChanged);
        bloc.sendMessage(QStringLiteral("hi"));
        // Checked without running the event loop: the flag, the question and the placeholder must
        // all be there when sendMessage() returns.
        QVERIFY(bloc.isStreaming());
        QCOMPARE(bloc.chatController()->count(), 2);
        QCOMPARE(bloc.chatController()->at(0).text, QStringLiteral("hi"));
        QVERIFY(!bloc.chatController()->at(0).isMarkdown);
        QCOMPARE(bloc.chatController()->at(1).text, ChatBloc::loadingText());
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.isStreaming(), 60000);
        // One change to true and one back to false. More would mean that the state flickered
        // during the answer.
        QCOMPARE(streaming.count(), 2);

        const ChatMessage a = *answer(bloc);
        // The shown text keeps its citation marks, while "finalAnswer" below holds the words
        // without them.
        QCOMPARE(a.text, QStringLiteral("答案【id：3】[ID:03]"));
        QCOMPARE(a.author.id, QStringLiteral("ai"));
        QCOMPARE(a.customProperties.value("thinkingProcess").toString(), QStringLiteral("思考B"));
        QCOMPARE(a.customProperties.value("finalAnswer").toString(), QStringLiteral("答案"));
        QCOMPARE(a.customProperties.value("isStreaming").toBool(), false);
        const QVariantMap refs = a.customProperties.value("references").toMap();
        // The text carries a mark for 3 and one for 03, yet the references hold a single entry
        // under "3".
        QCOMPARE(refs.keys(), QStringList{"3"});
        QCOMPARE(refs.value("3").toMap().value("document_name").toString(), QStringLiteral("文档甲"));
        // The fake sends pieces containing this word that must not be shown, so it may appear
        // neither in a text nor in a property.
        QVERIFY(!dump(*bloc.chatController()).contains(QStringLiteral("NEVER")));
        QCOMPARE(bloc.currentSessionId(), std::optional<QString>(QStringLiteral("s-new")));
        QCOMPARE(bloc.currentAiMessageId(), std::nullopt);
        QVERIFY(bloc.chatController()->streamingMessageId().isEmpty());

        // A finished answer makes the bloc reload the session list once.
        QTRY_COMPARE(listRequests().size(), 1);
        bloc.sendMessage(QStringLiteral("hi"));
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.isStreaming(), 60000);
        QList<QJsonObject> posts;
        // The log also holds the list requests, so the two questions are picked out by method.
        for (const auto &r : m_agent->requestDetails()) {
            if (r.method == QLatin1String("POST"))
                posts << QJsonDocument::fromJson(r.body).object();
        }
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(0), (QJsonObject{{"query", "hi"}}));
        const QJsonObject second = posts.at(1);
        // The second question carries the id announced during the first answer; the first body,
        // compared above, had no such member.
        QCOMPARE(second.value("sessionId").toString(), QStringLiteral("s-new"));
        // Two questions and two answers: the second exchange is appended to the first.
        QCOMPARE(bloc.chatController()->count(), 4);
    }

    // An error that comes first takes over the placeholder, which leaves two messages. After some
    // text it gets a message of its own, which makes three and keeps the text that arrived.
    void anErrorEvent_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("before any text") << "err" << QStringList{"err", "❌ quota"};
        QTest::newRow("after some text") << "errlate" << QStringList{"errlate", "前文", "❌ quota"};
    }
    void anErrorEvent()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, texts);
        ChatBloc bloc;
        bloc.sendMessage(question);
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 60000);
        QStringList got;
        for (const ChatMessage &m : bloc.chatController()->messages())
            got << m.text;
        QCOMPARE(got, texts);
        QCOMPARE(bloc.currentSessionId(), std::nullopt); // "s-err" is not taken over
        QTRY_COMPARE(listRequests().size(), 1);
    }

    // A failure before any text takes the placeholder's place; one after some text is told in
    // a message below it, so an answer cut short does not read as a whole one.
    void failuresFinishTheAnswer_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("texts"); // what follows the question
        // Built from the translations the bloc itself uses, so the rows hold in whichever language
        // is loaded.
        const QString connection = ChatBloc::kFailureMark + S::of().ConnectionFailure();
        QTest::newRow("fail500") << "fail500" << QStringList{"❌ 请求失败: 500"};
        QTest::newRow("stall") << "stall" << QStringList{connection};
        QTest::newRow("stall after some text") << "stalllate" << QStringList{"前文", connection};
        QTest::newRow("cut after some text") << "cut" << QStringList{"前文", connection};
        QTest::newRow("badutf8 after some text")
            << "badutf8" << QStringList{"前文", ChatBloc::kFailureMark + S::of().answerUnreadable()};
        // Fields of unexpected types do not break the answer: the usable text is shown and no
        // failure follows.
        QTest::newRow("fields of other types") << "types" << QStringList{"好"};
        // The stream ends normally but has brought no text, which is told as a failure of its own
        // instead of leaving an empty answer.
        QTest::newRow("done alone") << "done" << QStringList{ChatBloc::kFailureMark + ChatBloc::noAnswerText()};
    }
    void failuresFinishTheAnswer()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, texts);
        // Short only for the stalls: a loaded machine can leave a pause that long in any reply.
        if (question.startsWith(QLatin1String("stall")))
            AiApiService::setStreamIdleTimeoutMs(300);
        // Scripts just the question the fake has no answer for. For the others the empty optional
        // leaves the fake's built-in script in place.
        m_agent->setAnswerer([](const QString &q, const test::FakeService::Request &) {
            std::optional<FakeAgentService::Script> s;
            if (q == QLatin1String("stalllate")) {
                s.emplace();
                s->pieces << FakeAgentService::line(R"({"event":"message","data":{"content":"前文"}})");
                // Sends the one piece and then goes silent with the connection open, so the idle
                // time-out strikes after text has arrived.
                s->stall = true;
            }
            return s;
        });
        // Stopping a failed reply must not make Qt report a second error for it.
        test::WarningRecorder warnings(test::WarningRecorder::Scope::Everything);
        ChatBloc bloc;
        bloc.sendMessage(question);
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 60000);
        QStringList got;
        for (const ChatMessage &m : bloc.chatController()->messages())
            got << m.text;
        // The whole conversation is compared, so an extra message or a leftover placeholder fails
        // as well.
        QCOMPARE(got, QStringList{question} + texts);
        QVERIFY(!dump(*bloc.chatController()).contains(QStringLiteral("NEVER")));
        QVERIFY(bloc.chatController()->streamingMessageId().isEmpty());
        QTRY_COMPARE(listRequests().size(), 1);
        runSync(AiApiService::getSessions()); // whatever Qt still had queued for the reply has landed
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join(u'\n')));
    }

    // The answer's own texts and the failures without words of the service read in the
    // interface's language, and say it again in the other one as soon as it is switched.
    void answerTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("enText");
        QTest::addColumn<QString>("zhText");
        // The answer's own fixed texts read the same in both.
        QTest::newRow("loading") << "slow" << false << "Loading..." << "Loading...";
        QTest::newRow("thinking") << "thinkslow" << false << "Thinking..." << "Thinking...";
        QTest::newRow("stopped") << "slow" << true << "Stopped" << "Stopped";
        QTest::newRow("no answer") << "done" << false << "❌ No answer received" << QString::fromUtf8("❌ 未收到回答");
        QTest::newRow("time-out") << "stall" << false << "❌ Connection failure, please try again later"
                                  << QString::fromUtf8("❌ 连接故障请稍后再试");
        QTest::newRow("not UTF-8") << "badfirst" << false << "❌ The answer could not be read"
                                   << QString::fromUtf8("❌ 无法读取回答");
        QTest::newRow("error without words")
            << "errbare" << false << "❌ Unknown error" << QString::fromUtf8("❌ 未知错误");
        QTest::newRow("too long") << "toolong" << false << "❌ The answer is too long; receiving stopped"
                                  << QString::fromUtf8("❌ 回答过长，已停止接收");
    }
    // Runs each case twice, starting once in English and once in Chinese, and switches there and
    // back while the text is on screen.
    void answerTextsFollowTheLanguage()
    {
        QFETCH(QString, question);
        QFETCH(bool, stop);
        QFETCH(QString, enText);
        QFETCH(QString, zhText);
        if (question == QLatin1String("stall"))
            AiApiService::setStreamIdleTimeoutMs(300);
        // The limit is small enough for the script's endless pings to pass it soon after the first
        // text.
        if (question == QLatin1String("toolong"))
            AiApiService::setMaxAnswerBytes(4096);
        m_agent->setAnswerer([](const QString &q, const test::FakeService::Request &) {
            std::optional<FakeAgentService::Script> s;
            if (q == QLatin1String("toolong")) {
                s.emplace();
                s->pieces << FakeAgentService::line(R"({"event":"message","data":{"content":"前文"}})");
                s->pings = true;
            } else if (q == QLatin1String("thinkslow")) {
                s.emplace();
                s->pieces << FakeAgentService::line(R"({"event":"message","data":{"start_to_think":true}})")
                          << FakeAgentService::line(R"({"event":"message","data":{"content":"想"}})");
                // Keeps the answer open after the thinking has begun, so that the text is still
                // "Thinking..." when the language is switched.
                s->pings = true;
                s->intervalMs = 20;
            } else if (q == QLatin1String("badfirst")) {
                s.emplace();
                // The bytes FF and FE cannot occur in valid UTF-8, and as this is the first piece,
                // the failure takes the placeholder's place.
                s->pieces << "data: {\"event\":\"message\",\"data\":{\"content\":\"\xff\xfe\"}}\n";
            } else if (q == QLatin1String("errbare")) {
                s.emplace();
                // An error event without any message, so the bloc has to supply the words.
                s->pieces << FakeAgentService::line(R"({"event":"error"})");
            }
            return s;
        });
        for (const QString &first : {QStringLiteral("en"), QStringLiteral("zh")}) {
            const bool en = first == QLatin1String("en");
            S::load(first);
            ChatBloc bloc;
            bloc.sendMessage(question);
            if (stop) {
                // Stopping waits until the question has reached the fake, so a request under way
                // is what gets cancelled.
                QTRY_VERIFY_WITH_TIMEOUT(!m_agent->requests().filter(QStringLiteral("POST ")).isEmpty(), 60000);
                bloc.cancelGeneration();
            }
            QTRY_COMPARE_WITH_TIMEOUT(last(bloc).text, en ? enText : zhText, 60000);
            // The switch is heard at once, by every message showing one of these texts.
            S::load(en ? QStringLiteral("zh") : QStringLiteral("en"));
            // Read straight after the switch, with no wait: the messages must have changed by the
            // time S::load() returns.
            const QString switched = last(bloc).text;
            S::load(first);
            const QString back = last(bloc).text;
            // English is restored before the comparisons, because a failing QCOMPARE returns at
            // once and would leave the other language loaded for later tests.
            S::load("en");
            QCOMPARE(switched, en ? zhText : enText);
            QCOMPARE(back, en ? enText : zhText);
            // Without this, the POST of the first round would satisfy the wait in the second, and
            // the answer could be cancelled before its own request had arrived.
            m_agent->clearRequests();
        }
    }

    // Stops an answer that has shown no text yet: the placeholder itself becomes the stopped
    // message.
    void cancelStops()
    {
        test::WarningRecorder warnings(test::WarningRecorder::Scope::Everything);
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("slow"));
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->requests().size() == 1, 60000);
        // Taken before cancelling, as the comparison below needs it to show that the same message
        // was changed in place and not replaced by a new one.
        const QString id = *bloc.currentAiMessageId();
        QCOMPARE(bloc.chatController()->streamingMessageId(), id);
        bloc.cancelGeneration();
        // Cancelling takes effect before the call returns; no event loop runs between the two
        // lines.
        QVERIFY(!bloc.isStreaming());
        const ChatMessage a = *answer(bloc);
        QCOMPARE(a.text, ChatBloc::stoppedText());
        QCOMPARE(a.customProperties.value("stopped").toBool(), true);
        QCOMPARE(a.customProperties.value("isStreaming").toBool(), false);
        QCOMPARE(a.id(), id);
        QVERIFY(bloc.chatController()->streamingMessageId().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: slow")), 1000);
        // Nothing follows: no completion, so no list request and no session taken over.
        runSync(AiApiService::getSessions());
        // This single request is the one made by runSync() just above. A second would mean that
        // the bloc treated the stopped answer as completed.
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(bloc.currentSessionId(), std::nullopt);
        QCOMPARE(bloc.chatController()->count(), 2);
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join(u'\n')));
    }

    // Stopping after text has arrived keeps that text and marks the message as stopped, instead of
    // putting the stopped wording in its place.
    void cancelKeepsTextThatArrived()
    {
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("slowtext"));
        QTRY_VERIFY_WITH_TIMEOUT(answer(bloc)->text.startsWith(QStringLiteral("慢")), 60000);
        bloc.cancelGeneration();
        const QString text = answer(bloc)->text;
        QVERIFY(text.startsWith(QStringLiteral("慢")));
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: slowtext")), 5000);
        // Compared again after the fake has seen the client leave, so a piece that was on its way
        // at the time of the stop would show here.
        QCOMPARE(answer(bloc)->text, text);
        QCOMPARE(answer(bloc)->customProperties.value("stopped").toBool(), true);
    }

    void leavingTheConversationMidAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new chat") << "new";
        QTest::newRow("another session") << "select";
        QTest::newRow("delete the current session") << "delete";
        QTest::newRow("delete all") << "deleteAll";
    }
    // Four ways out of a conversation while its answer is still arriving. In each, the stream must
    // be dropped and nothing of it may turn up in what is shown next.
    void leavingTheConversationMidAnswer()
    {
        QFETCH(QString, how);
        m_agent->setSessions(m_user,
                             "{\"data\":[{\"id\":\"cur\",\"message\":[{\"role\":\"user\",\"content\":\"旧问题\"}]},"
                             "{\"id\":\"other\",\"message\":[{\"role\":\"user\",\"content\":\"另一个\"}]}]}");
        ChatBloc bloc;
        bloc.loadSessions();
        QTRY_COMPARE(bloc.sessions().size(), 2);
        bloc.selectSession(QStringLiteral("cur"));
        QTRY_COMPARE(bloc.chatController()->count(), 1);
        bloc.sendMessage(QStringLiteral("slowtext"));
        // Searches the whole dump, because the old question at index 0 pushes the new question to
        // 1 and the answer to 2.
        QTRY_VERIFY_WITH_TIMEOUT(dump(*bloc.chatController()).contains(QStringLiteral("慢")), 60000);

        if (how == QLatin1String("new"))
            bloc.newChat();
        else if (how == QLatin1String("select"))
            bloc.selectSession(QStringLiteral("other"));
        else if (how == QLatin1String("delete"))
            bloc.deleteSession(QStringLiteral("cur"));
        else
            bloc.deleteAllSessions();
        // Holds directly after the call in all four cases, so a delete does not wait for the
        // service's reply before it stops the answer.
        QVERIFY(!bloc.isStreaming());
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: slowtext")), 5000);
        if (how.startsWith(QLatin1String("delete")))
            QTRY_VERIFY(m_agent->requests().contains(QStringLiteral("DELETE /api/agents/A1/sessions")));
        // Selecting the other session leaves its one stored message, the other three ways leave
        // none. The exact counts are checked further down, after the round trip.
        QTRY_VERIFY(bloc.chatController()->count() <= 1);
        runSync(AiApiService::getSessions()); // a round trip after everything the stream could still do

        QVERIFY(!dump(*bloc.chatController()).contains(QStringLiteral("慢")));
        // "s-slow" is the session of the abandoned answer. Taking it over would attach the next
        // question to a conversation the user has left.
        QVERIFY(bloc.currentSessionId() != std::optional<QString>(QStringLiteral("s-slow")));
        if (how == QLatin1String("select")) {
            QCOMPARE(bloc.currentSessionId(), std::optional<QString>(QStringLiteral("other")));
            QCOMPARE(bloc.chatController()->at(0).text, QStringLiteral("另一个"));
        } else {
            QCOMPARE(bloc.currentSessionId(), std::nullopt);
            QCOMPARE(bloc.chatController()->count(), 0);
        }
    }

    // Two list requests overlap and are answered in reverse order; the older reply must not
    // overwrite the newer one.
    void onlyTheLatestSessionListIsPublished()
    {
        ChatBloc bloc;
        QNetworkAccessManager &nam = http::manager();
        // Counts the replies that reach the client through the shared manager. It is created
        // before the first request, so it misses none.
        QSignalSpy replies(&nam, &QNetworkAccessManager::finished);
        m_agent->holdSessionReplies(true);
        m_agent->setSessions(m_user, "[{\"id\":\"old\",\"message\":[]}]");
        bloc.loadSessions();
        // Each request is waited for before going on, which fixes the order: index 0 is the older
        // held reply and index 1 the newer.
        QTRY_COMPARE(m_agent->heldSessionReplies(), 1);
        m_agent->setSessions(m_user, "[{\"id\":\"new\",\"message\":[]}]");
        bloc.loadSessions();
        QTRY_COMPARE(m_agent->heldSessionReplies(), 2);
        m_agent->releaseSessionReply(1);
        QTRY_COMPARE(bloc.sessions().size(), 1);
        QCOMPARE(bloc.sessions().at(0).toMap().value("id").toString(), QStringLiteral("new"));
        m_agent->releaseSessionReply(0);
        // Waits until the older reply has arrived too. Without this, the last comparison could
        // pass simply because that reply was still on its way.
        QTRY_COMPARE(replies.count(), 2);
        QCOMPARE(bloc.sessions().at(0).toMap().value("id").toString(), QStringLiteral("new"));
    }

    // A failed refresh reports its error and leaves the sessions loaded earlier in place.
    void sessionListFailureKeepsTheList()
    {
        ChatBloc bloc;
        m_agent->setSessions(m_user, "[{\"id\":\"a\",\"message\":[]}]");
        bloc.loadSessions();
        QTRY_COMPARE(bloc.sessions().size(), 1);
        m_agent->setSessions(m_user, "{}", 500);
        bloc.loadSessions();
        QTRY_COMPARE(bloc.error(), std::optional<QString>(QStringLiteral("Failed to load sessions: 500")));
        QCOMPARE(bloc.sessions().size(), 1);
        QCOMPARE(bloc.errorValue().toString(), QStringLiteral("Failed to load sessions: 500"));
    }

    // Takes three deletes in turn, of another session, a refused one and of the current session,
    // and uses the number of list requests to tell whether a reload followed.
    void deletingSessions()
    {
        m_agent->setSessions(
            m_user,
            "[{\"id\":\"a\",\"message\":[{\"role\":\"user\",\"content\":\"问\"}]},{\"id\":\"b\",\"message\":[]}]");
        ChatBloc bloc;
        bloc.loadSessions();
        QTRY_COMPARE(bloc.sessions().size(), 2);
        bloc.selectSession(QStringLiteral("a"));
        QTRY_COMPARE(bloc.chatController()->count(), 1);
        // Starts the count again from zero: the first successful delete brings it to 1, the
        // refused one leaves it there, and the last brings it to 2.
        m_agent->clearRequests();

        bloc.deleteSession(QStringLiteral("b")); // not the current one: both stay
        QTRY_COMPARE(listRequests().size(), 1);
        QCOMPARE(bloc.currentSessionId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(bloc.chatController()->count(), 1);

        m_agent->setDeleteStatus(500); // refused: an error, nothing else, no reload
        bloc.deleteSession(QStringLiteral("a"));
        QTRY_COMPARE(bloc.error(), std::optional<QString>(QStringLiteral("Failed to delete sessions: 500")));
        QCOMPARE(bloc.currentSessionId(), std::optional<QString>(QStringLiteral("a")));
        // The error has been published by now, so a reload that followed the refusal would have to
        // show in this count.
        QCOMPARE(listRequests().size(), 1);

        m_agent->setDeleteStatus(200);
        bloc.deleteSession(QStringLiteral("a"));
        QTRY_COMPARE(listRequests().size(), 2);
        // Deleting the session on screen also empties the conversation, so the next question would
        // start a new one.
        QCOMPARE(bloc.currentSessionId(), std::nullopt);
        QCOMPARE(bloc.chatController()->count(), 0);
    }

    // With a file address the request is refused while sending. The bloc turns this into its error
    // state, and no exception leaves sendMessage().
    void aFailureAtSendTime()
    {
        Preferences::instance().setString(PrefKey::aiBaseUrl, QStringLiteral("file:///etc"));
        AiApiService::init();
        ChatBloc bloc;
        // The surrounding white space is there on purpose: the stored question must read "hi".
        bloc.sendMessage(QStringLiteral("  hi \n"));
        QVERIFY(!bloc.isStreaming());
        QVERIFY(bloc.error().has_value());
        QCOMPARE(bloc.chatController()->count(), 1); // the question, no placeholder
        QCOMPARE(bloc.chatController()->at(0).text, QStringLiteral("hi"));
        QVERIFY(m_agent->requests().isEmpty());
    }

    // On a fresh bloc there is no chat to leave and no answer to stop, so neither call may emit a
    // change signal.
    void equalStatesAreNotPublished()
    {
        ChatBloc bloc;
        QSignalSpy session(&bloc, &ChatBloc::currentSessionIdChanged);
        QSignalSpy streaming(&bloc, &ChatBloc::isStreamingChanged);
        QSignalSpy error(&bloc, &ChatBloc::errorChanged);
        bloc.newChat();
        bloc.cancelGeneration();
        QCOMPARE(session.count(), 0);
        QCOMPARE(streaming.count(), 0);
        QCOMPARE(error.count(), 0);
    }

    void destroyedMidAnswer_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("text"); // the answer's first text
        QTest::newRow("a slow answer") << "slowtext"
                                       << "慢";
        QTest::newRow("in the middle of a burst") << "bulk"
                                                  << "字0";
    }
    // Destroys the bloc while its answer is arriving, once with slow pieces and once inside a
    // dense burst, and checks that the connection closes without a warning or a further request.
    void destroyedMidAnswer()
    {
        QFETCH(QString, question);
        QFETCH(QString, text);
        test::WarningRecorder warnings(test::WarningRecorder::Scope::Everything);
        // Long enough that the burst is still running when the wait below sees its first text
        // (a shorter one could end within one of the wait's steps, and the finished answer's own
        // list refresh then stood in the count).
        m_agent->setBulk(200000, 64);
        auto bloc = std::make_unique<ChatBloc>();
        bloc->sendMessage(question);
        // Generous: a sanitizer build on two busy cores takes seconds to reach the first piece.
        QTRY_VERIFY_WITH_TIMEOUT(answer(*bloc)->text.startsWith(text), 60000);
        // Taken just before the destruction. The one request added later is that of runSync(); a
        // refresh started by the dying bloc would make it two.
        const qsizetype listsBefore = listRequests().size();
        // Gone while the stream thread still reads and hands over: nothing of it may follow.
        bloc.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: ") + question), 30000);
        runSync(AiApiService::getSessions()); // whatever the stream thread still sent lands on nothing
        QCOMPARE(listRequests().size(), listsBefore + 1);
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join(u'\n')));
    }

    // The fake disappears while the answer is open. The broken connection must end the answer with
    // a failure in the placeholder, not leave it waiting.
    void theServiceGoesMidAnswer()
    {
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("slow"));
        // The question has arrived and no event such as a departing client is recorded, so the
        // connection is still in use when the fake is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().isEmpty() && m_agent->requests().size() == 1, 60000);
        m_agent.reset(); // with the answer's connection still open
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 60000);
        QVERIFY2(answer(bloc)->text.startsWith(ChatBloc::kFailureMark), qPrintable(answer(bloc)->text));
    }

    // After close() the object still exists and its message list can be read, but it stays empty:
    // the running answer is dropped and a later sendMessage() adds nothing.
    void closeDetaches()
    {
        auto bloc = std::make_unique<ChatBloc>();
        bloc->sendMessage(QStringLiteral("slowtext"));
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->requests().size() == 1, 60000);
        bloc->close();
        QCOMPARE(bloc->chatController()->count(), 0);
        bloc->sendMessage(QStringLiteral("hi"));
        QCOMPARE(bloc->chatController()->count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: slowtext")), 5000);
        // Destroying a bloc that is already closed has to work as well, after the fake has seen
        // the client leave.
        bloc.reset();
    }
};

QTEST_GUILESS_MAIN(TestChatBloc)
#include "tst_chat_bloc.moc"
