/*
 * Runs AiApiService's static calls against a FakeAgentService and compares both sides: the
 * requests, headers and bodies the fake recorded, and the events, session lists or failures the
 * caller received. Before each test, init() replaces the home, the preferences and the fake, then
 * configures the service anew, so a case departs from the defaults through configure() or a
 * setter. Stream cases pass the stream to listen(), which fills a shared Collected record while
 * the QTRY_ macros run the event loop. List and delete calls go through runSync(), which gives
 * their result or throws HttpError.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/data/api_service.h"
#include "platform/network/http_client.h"
#include "platform/network/ordered_json.h"
#include "platform/files/preferences.h"
#include "test_home.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace orv;
using orv::test::FakeAgentService;
using orv::test::runSync;

namespace {

struct Collected
{
    QStringList events; // compact JSON
    QString failure;
    bool ended = false;
    // True after either outcome, so a test that expects success has to check ended as well. A
    // failure with an empty text would not count, and the waiting test would run into its
    // time-out.
    bool done() const { return ended || !failure.isEmpty(); }
};

// Listens to a stream to its end.
std::shared_ptr<Collected> listen(AiAnswerStream *stream)
{
    // The lambdas hold the record by shared pointer, so a signal that arrives after the test
    // function has dropped its own copy still writes to live memory.
    auto c = std::make_shared<Collected>();
    QObject::connect(stream, &AiAnswerStream::eventReceived,
                     [c](const QCborMap &e) { c->events << orderedjson::toText(e); });
    QObject::connect(stream, &AiAnswerStream::failed, [c](const QString &m) { c->failure = m; });
    QObject::connect(stream, &AiAnswerStream::ended, [c] { c->ended = true; });
    // Started after the three connections are made, so no signal can be emitted before someone
    // listens.
    stream->start();
    return c;
}

} // namespace

class TestApiService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeAgentService> m_agent;

    // Writes the three preferences first and lets init() read them afterwards. A test that changes
    // a preference by itself has to call init() again, as the cases that remove one do.
    void configure(const QString &base, const QString &agent, const QString &user)
    {
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::aiBaseUrl, base);
        p.setString(PrefKey::agentId, agent);
        p.setString(PrefKey::aiChatUserId, user);
        AiApiService::init();
    }

private slots:
    // Runs before every test function and every data row. The fake has to exist before
    // configure(), which needs its base URL.
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        m_agent = std::make_unique<FakeAgentService>();
        configure(m_agent->baseUrl().toString(), QStringLiteral("A1"), QStringLiteral("u1"));
        // The time-outs are static and outlive a test. Without this reset, the 300 ms set by the
        // stall row or by sessionListTimesOut() would apply to the cases after it.
        AiApiService::setStreamIdleTimeoutMs(AiApiService::kStreamIdleTimeoutMs);
        AiApiService::setListTimeoutMs(AiApiService::kListTimeoutMs);
    }
    void cleanup() { m_agent.reset(); }

    // Removing the agent id and calling init() again must give no value rather than the earlier
    // "A1", while the user id, which was not touched, stays.
    void initReadsThePreferences()
    {
        QCOMPARE(AiApiService::agentId(), std::optional<QString>(QStringLiteral("A1")));
        Preferences::instance().remove(PrefKey::agentId);
        AiApiService::init();
        QCOMPARE(AiApiService::agentId(), std::nullopt);
        QCOMPARE(AiApiService::userId(), std::optional<QString>(QStringLiteral("u1")));
    }

    // Asks twice, first without a session and then with the id the first answer announced, and
    // checks what each request carried.
    void chatRequestAndEvents()
    {
        // The caller owns the returned stream, so the test puts it in a unique_ptr. It stays alive
        // until after the log has been compared.
        std::unique_ptr<AiAnswerStream> first(AiApiService::sendMessage(QStringLiteral("hi"), std::nullopt));
        auto c = listen(first.get());
        QTRY_VERIFY_WITH_TIMEOUT(c->done(), 10000);
        // done() is true for a failure too, so this line tells success apart and prints the
        // failure text if there is one.
        QVERIFY2(c->ended, qPrintable(c->failure));
        QCOMPARE(c->events.size(), 9);
        QCOMPARE(c->events.first(), QStringLiteral("{\"event\":\"session_created\",\"sessionId\":\"s-new\"}"));
        QVERIFY(c->events.last().startsWith(QStringLiteral("{\"event\":\"workflow_finished\"")));
        QCOMPARE(c->events.filter(QStringLiteral("NEVER")).size(), 2); // only the two flagged pieces

        std::unique_ptr<AiAnswerStream> second(
            AiApiService::sendMessage(QStringLiteral("hi"), QStringLiteral("s-new")));
        auto c2 = listen(second.get());
        QTRY_VERIFY_WITH_TIMEOUT(c2->done(), 10000);

        const auto log = m_agent->requestDetails();
        QCOMPARE(m_agent->requests(), (QStringList{"POST /api/agents/A1/chat", "POST /api/agents/A1/chat"}));
        for (const auto &r : log) {
            QCOMPARE(r.headers.value("x-user-id"), QByteArray("u1"));
            QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
            QCOMPARE(r.headers.value("accept"), QByteArray("text/event-stream"));
        }
        // The bodies are parsed before the comparison, so the order of members does not matter.
        // Without a session the "sessionId" member must be absent, not null, or the objects would
        // differ.
        QCOMPARE(QJsonDocument::fromJson(log.at(0).body).object(), (QJsonObject{{"query", "hi"}}));
        QCOMPARE(QJsonDocument::fromJson(log.at(1).body).object(),
                 (QJsonObject{{"query", "hi"}, {"sessionId", "s-new"}}));
    }

    // eventsBefore is the number of events delivered before the failure: "badutf8" and "cut" each
    // pass one good event on first, while the other two fail with none.
    void streamFailures_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("eventsBefore");
        QTest::addColumn<QString>("failure");
        QTest::newRow("fail500") << "fail500" << 0 << "请求失败: 500";
        QTest::newRow("stall") << "stall" << 0 << "request timed out";
        QTest::newRow("badutf8") << "badutf8" << 1 << "the answer is not valid UTF-8";
        QTest::newRow("cut") << "cut" << 1 << QString(); // any connection failure text
    }
    void streamFailures()
    {
        QFETCH(QString, question);
        QFETCH(int, eventsBefore);
        QFETCH(QString, failure);
        // Short only where the stall is the case: on a loaded machine the others' first bytes may
        // take longer than that.
        AiApiService::setStreamIdleTimeoutMs(question == QLatin1String("stall") ? 300 : 10000);
        std::unique_ptr<AiAnswerStream> s(AiApiService::sendMessage(question, std::nullopt));
        auto c = listen(s.get());
        QTRY_VERIFY_WITH_TIMEOUT(c->done(), 10000);
        // A failed stream must not report a normal end as well.
        QVERIFY(!c->ended);
        // An empty expectation accepts any text. That a text exists is already proven, because
        // done() without ended means that failure is not empty.
        if (!failure.isEmpty())
            QCOMPARE(c->failure, failure);
        QCOMPARE(c->events.size(), eventsBefore);
    }

    // After cancel() the listener hears nothing more, neither an end nor a failure, and the
    // connection is closed so that the fake notices.
    void cancelDetachesAndTheServiceSeesTheClientLeave()
    {
        // Held by a raw pointer, unlike in the other cases, because a cancelled stream deletes
        // itself. A unique_ptr here would delete it a second time.
        AiAnswerStream *s = AiApiService::sendMessage(QStringLiteral("slow"), std::nullopt);
        auto c = listen(s);
        QTRY_COMPARE_WITH_TIMEOUT(c->events.size(), 1, 10000);
        // Becomes null when the stream is destroyed, which is how the wait below sees the deletion
        // without touching freed memory.
        QPointer<AiAnswerStream> guard(s);
        s->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: slow")), 5000);
        QTRY_VERIFY(!guard);
        // The two waits above have run the event loop, so a signal still queued at the time of
        // cancel() would have shown by now.
        QVERIFY(!c->done());
        QCOMPARE(c->events.size(), 1);
    }

    // Pacing may change when events are handed over, but not their number, order or content, so
    // both rows share the same checks.
    void aBurstArrivesWholeAndInOrder_data()
    {
        QTest::addColumn<bool>("paced");
        QTest::newRow("each delivery at once") << false;
        QTest::newRow("a frame at a time") << true;
    }
    void aBurstArrivesWholeAndInOrder()
    {
        QFETCH(bool, paced);
        constexpr int kEvents = 3000;
        m_agent->setBulk(kEvents, 64);
        std::unique_ptr<AiAnswerStream> s(AiApiService::sendMessage(QStringLiteral("bulk"), std::nullopt));
        s->setPaced(paced);
        auto c = listen(s.get());
        QTRY_VERIFY_WITH_TIMEOUT(c->done(), 20000);
        QVERIFY2(c->ended, qPrintable(c->failure));
        // The two extra events are the session announcement in front and the closing event behind,
        // 3002 in all. Message i therefore stands at index i + 1: the last one, i = 2999, is at
        // index 3000 and reads "字9".
        QCOMPARE(c->events.size(), kEvents + 2);
        QCOMPARE(c->events.first(), QStringLiteral("{\"event\":\"session_created\",\"sessionId\":\"s-bulk\"}"));
        for (int i = 0; i < kEvents; ++i) {
            const QString want = QStringLiteral("{\"event\":\"message\",\"data\":{\"content\":\"字%1\"}}").arg(i % 10);
            QCOMPARE(c->events.at(i + 1), want);
        }
        QVERIFY(c->events.last().startsWith(QStringLiteral("{\"event\":\"workflow_finished\"")));
    }

    // The agent id is percent-encoded as a single path segment: in "a/b c?" the slash opens no
    // further segment and the question mark starts no query. The user id travels as its raw UTF-8
    // bytes in the header.
    void addressAndUserIdAreSafe()
    {
        configure(m_agent->baseUrl().toString(), QStringLiteral("a/b c?"), QStringLiteral("用户"));
        std::unique_ptr<AiAnswerStream> s(AiApiService::sendMessage(QStringLiteral("echo"), std::nullopt));
        auto c = listen(s.get());
        QTRY_VERIFY_WITH_TIMEOUT(c->done(), 10000);
        QCOMPARE(m_agent->requests(), QStringList{"POST /api/agents/a%2Fb%20c%3F/chat"});
        QCOMPARE(m_agent->requestDetails().at(0).headers.value("x-user-id"), QStringLiteral("用户").toUtf8());
    }

    // Each row spoils one setting. An empty base stands for the fake's own address, so that in
    // those rows the user id is the reason for the refusal.
    void refusedConfigurationSendsNothing_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("user");
        QTest::newRow("file address") << "file:///tmp"
                                      << "u1";
        QTest::newRow("ftp address") << "ftp://127.0.0.1"
                                     << "u1";
        QTest::newRow("a line break in the user id") << ""
                                                     << "u1\r\nx-admin: 1";
        QTest::newRow("a control character in the user id") << "" << QStringLiteral("u\x01");
        QTest::newRow("no user id") << ""
                                    << "";
    }
    void refusedConfigurationSendsNothing()
    {
        QFETCH(QString, base);
        QFETCH(QString, user);
        configure(base.isEmpty() ? m_agent->baseUrl().toString() : base, QStringLiteral("A1"), user);
        // configure() has just stored an empty string. Removing the entry and reading the
        // preferences again turns this into the case of a user id that is not there at all.
        if (user.isEmpty()) {
            Preferences::instance().remove(PrefKey::aiChatUserId);
            AiApiService::init();
        }
        // The refusal is thrown by the call itself, before there is a stream that could report it
        // through failed().
        QVERIFY_THROWS_EXCEPTION(HttpError, AiApiService::sendMessage(QStringLiteral("hi"), std::nullopt));
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(AiApiService::getSessions()));
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(AiApiService::deleteSessions(true)));
        // getMessages() differs from the calls above: it answers a failure with an empty list
        // instead of throwing.
        QCOMPARE(runSync(AiApiService::getMessages(QStringLiteral("x"))).size(), 0);
        QVERIFY(m_agent->requests().isEmpty());
    }

    // A title comes from the message text, cut to 30 UTF-16 units with "..." added. When that text
    // is blank or missing, the rows expect the service's own title or name, and "新对话" when there
    // is neither.
    void titles_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QString>("title");
        const QString thirty = QString(30, u'字');
        QTest::newRow("30 kept") << QByteArray("{\"id\":\"t1\",\"message\":[{\"content\":\"" + thirty.toUtf8()
                                               + "\"}]}")
                                 << thirty;
        QTest::newRow("31 cut") << QByteArray("{\"id\":\"t2\",\"message\":[{\"content\":\"" + thirty.toUtf8()
                                              + "x\"}]}")
                                << thirty + "...";
        // 29 letters and two emoji of two units each make 33 units. A cut at 30 would fall inside
        // the first emoji, so the title stops at 29 and leaves no half surrogate pair.
        QTest::newRow("a pair not split")
            << QByteArray("{\"id\":\"t3\",\"message\":[{\"content\":\"" + QString(29, u'a').toUtf8() + "😀😀\"}]}")
            << QString(29, u'a') + "...";
        QTest::newRow("blank → name") << QByteArray(
            "{\"id\":\"t4\",\"name\":\"名字\",\"message\":[{\"content\":\"  \"}]}")
                                      << "名字";
        QTest::newRow("blank, no name") << QByteArray("{\"id\":\"t5\",\"message\":[{\"content\":\" \"}]}") << "新对话";
        QTest::newRow("the service's title")
            << QByteArray("{\"id\":\"t6\",\"title\":\"标题\",\"message\":[{\"role\":\"user\"}]}") << "标题";
        QTest::newRow("no messages, null name") << QByteArray("{\"id\":\"t7\",\"name\":null}") << "新对话";
    }
    void titles()
    {
        QFETCH(QByteArray, session);
        QFETCH(QString, title);
        m_agent->setSessions("u1", "{\"data\":[" + session + "]}");
        const QList<QCborMap> list = runSync(AiApiService::getSessions());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).value(QStringLiteral("title")).toString(), title);
    }

    // Covers a bare array instead of an object with "data", elements that are not sessions, and
    // ids that are missing, empty or numeric.
    void sessionListShapes()
    {
        m_agent->setSessions(
            "u1", "[{\"session_id\":\"only-sid\",\"z\":1,\"message\":[{\"role\":\"user\",\"content\":\"q\"},"
                  "{\"role\":\"assistant\",\"content\":\"a\",\"reference\":{\"k2\":{\"content\":\"x\"},\"k1\":1}}]},"
                  "7, {\"id\":\"\",\"message\":[{\"content\":\"no id\"}]}, {\"id\":5,\"message\":[]}]");
        const QList<QCborMap> list = runSync(AiApiService::getSessions());
        // Of the four elements the number 7 is dropped because it is not an object. The session
        // with the empty id stays in the list, which puts the one with id 5 at index 2.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).value(QStringLiteral("messageCount")).toInteger(), 2);
        QVERIFY(!list.at(0).contains(QStringLiteral("id"))); // no id is added
        // The stored members keep their order, so "session_id" is still first and added members
        // such as "messageCount" do not come before it.
        QCOMPARE(list.at(0).keys().first().toString(), QStringLiteral("session_id"));
        QCOMPARE(list.at(2).value(QStringLiteral("messageCount")).toInteger(), 0);
        // Forgets the list request made above, so the checks below see just what getMessages()
        // sends.
        m_agent->clearRequests();

        // Cached under its "session_id", order of the stored members kept, no request.
        const QList<QCborMap> cached = runSync(AiApiService::getMessages(QStringLiteral("only-sid")));
        QCOMPARE(cached.size(), 2);
        QCOMPARE(orderedjson::toText(cached.at(1).value(QStringLiteral("reference"))),
                 QStringLiteral("{\"k2\":{\"content\":\"x\"},\"k1\":1}"));
        QVERIFY(m_agent->requests().isEmpty());

        // "5" was an empty list, so the service is asked, and the number 5 is not the text "5".
        QCOMPARE(runSync(AiApiService::getMessages(QStringLiteral("5"))).size(), 0);
        QCOMPARE(m_agent->requests(), QStringList{"GET /api/agents/A1/sessions"});
    }

    // An id that is not cached costs one session list request, after which the messages are found
    // under "session_id". When that list cannot be parsed the result is empty, not an exception.
    void getMessagesAsksOnAMiss()
    {
        m_agent->setSessions(
            "u1", "{\"data\":[{\"session_id\":\"late\",\"message\":[{\"role\":\"user\",\"content\":\"q\"}]}]}");
        QCOMPARE(runSync(AiApiService::getMessages(QStringLiteral("late"))).size(), 1);
        QCOMPARE(m_agent->requests(), QStringList{"GET /api/agents/A1/sessions"});
        m_agent->setSessions("u1", "not json");
        QCOMPARE(runSync(AiApiService::getMessages(QStringLiteral("missing"))).size(), 0);
    }

    // An empty message accepts any failure text, which is used for the row where the text comes
    // from parsing.
    void sessionListFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << QByteArray("{}") << 500 << "Failed to load sessions: 500";
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << QString();
        // One bad message makes the whole list fail; the session is not returned with that message
        // left out.
        QTest::newRow("a stored message not an object")
            << QByteArray("{\"data\":[{\"id\":\"x1\",\"message\":[\"text\"]}]}") << 200
            << "a stored message is not an object";
    }
    void sessionListFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        m_agent->setSessions("u1", body, status);
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION so that the text can be compared
        // too. QFAIL is reached when the call returns normally.
        try {
            runSync(AiApiService::getSessions());
            QFAIL("no failure");
        } catch (const HttpError &e) {
            if (!message.isEmpty())
                QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // The fake takes the request but holds its reply, so the shortened list time-out is what ends
    // the call.
    void sessionListTimesOut()
    {
        AiApiService::setListTimeoutMs(300);
        m_agent->holdSessionReplies(true);
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(AiApiService::getSessions()));
    }

    // withIds tells an empty list of ids from none at all; both must give "{}". In the last row
    // "delete_all" wins and the ids are left out of the body.
    void deleteBodies_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("withIds");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("nothing") << false << QStringList() << true << QByteArray("{}");
        QTest::newRow("absent") << false << QStringList() << false << QByteArray("{}");
        QTest::newRow("one id") << false << QStringList{"s1"} << true << QByteArray("{\"ids\":[\"s1\"]}");
        QTest::newRow("all") << true << QStringList{"s1"} << true << QByteArray("{\"delete_all\":true}");
    }
    void deleteBodies()
    {
        QFETCH(bool, all);
        QFETCH(QStringList, ids);
        QFETCH(bool, withIds);
        QFETCH(QByteArray, body);
        runSync(AiApiService::deleteSessions(all, withIds ? std::optional<QStringList>(ids) : std::nullopt));
        QCOMPARE(m_agent->requests(), QStringList{"DELETE /api/agents/A1/sessions"});
        const auto r = m_agent->requestDetails().at(0);
        // Compared byte for byte, unlike the chat bodies, so even added white space would fail
        // here.
        QCOMPARE(r.body, body);
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("x-user-id"), QByteArray("u1"));
    }

    // A refused delete must reach the caller as a failure that carries the status, here 403.
    void refusedDeleteFails()
    {
        m_agent->setDeleteStatus(403);
        try {
            runSync(AiApiService::deleteSessions(true));
            QFAIL("no failure");
        } catch (const HttpError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to delete sessions: 403"));
        }
    }
};

QTEST_GUILESS_MAIN(TestApiService)
#include "tst_api_service.moc"
