#include <QtTest>

#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "features/ai_chat/data/sse_parser.h"
#include "platform/network/ordered_json.h"
#include "platform/files/preferences.h"
#include "test_home.h"

#include <QCborArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace orv;
using orv::test::FakeAgentService;

namespace {

QByteArray messageLine(const QString &content)
{
    return FakeAgentService::line(
        QJsonDocument(QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", content}}}})
            .toJson(QJsonDocument::Compact));
}

// One object of n members "k0" … "k<n-1>" whose values are their numbers.
QByteArray manyMembers(int n)
{
    QByteArray json = "{";
    for (int i = 0; i < n; ++i) {
        if (i)
            json += ',';
        json += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return json + "}";
}

} // namespace

// What bounds an answer of the agent service: the cost of reading its JSON and its lines grows
// with their size only, a line or an answer past its bound ends the answer with the failure
// shown, and the memory of an endless line stays bounded.
// Linear readers against their quadratic past: see the two cases that use it.
constexpr qint64 kLinearBoundMs = 20000;

class TestAnswerBounds : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeAgentService> m_agent;
    int m_run = 0;
    QByteArray m_user;

    static QStringList texts(ChatBloc &bloc)
    {
        QStringList out;
        for (const ChatMessage &m : bloc.chatController()->messages())
            out << (m.text.size() > 60 ? QStringLiteral("<%1 characters>").arg(m.text.size()) : m.text);
        return out;
    }
    static QString tooLong() { return ChatBloc::wordingText(ChatBloc::Wording::TooLong); }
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
        m_agent->setAnswerer([](const QString &q, const test::FakeService::Request &) {
            std::optional<FakeAgentService::Script> s;
            s.emplace();
            s->intervalMs = 1;
            s->piecesPerTick = 8;
            if (q == QLatin1String("endless")) {
                // Answer text without end: pieces of 10,000 characters, then pings.
                for (int i = 0; i < 60; ++i)
                    s->pieces << messageLine(QString(10'000, QChar(u'字')) + QLatin1Char('\n'));
                s->pings = true;
            } else if (q == QLatin1String("longline")) {
                s->pieces << messageLine(QStringLiteral("前文"));
                const QByteArray line = "data: " + QByteArray(SseParser::kMaxLineChars + 1024, 'x') + "\n";
                s->pieces << FakeAgentService::split(line, 1 << 20);
                s->pings = true;
            } else if (q == QLatin1String("noops")) {
                // Some text, then events and comments that add none, without end.
                s->pieces << messageLine(QStringLiteral("前文"));
                s->pings = true;
                s->ping = ": keep-alive\n" + FakeAgentService::line(R"({"event":"node_started","data":{}})")
                          + FakeAgentService::line(R"({"event":"message_end","data":{}})")
                          + FakeAgentService::line(R"({"event":"ping"})")
                          + FakeAgentService::line(R"({"event":"message","data":{"content":""}})");
            } else if (q == QLatin1String("hugefinal")) {
                const QString content(ChatBloc::kMaxAnswerChars + 1, QChar(u'终'));
                s->pieces << FakeAgentService::line(
                    QJsonDocument(QJsonObject{{"event", "workflow_finished"},
                                              {"data", QJsonObject{{"outputs", QJsonObject{{"content", content}}}}}})
                        .toJson(QJsonDocument::Compact));
                s->pings = true;
            } else {
                s.reset();
            }
            return s;
        });
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        p.setString(PrefKey::agentId, QStringLiteral("A1"));
        m_user = QStringLiteral("bounds-user-%1").arg(++m_run).toUtf8();
        p.setString(PrefKey::aiChatUserId, QString::fromUtf8(m_user));
        AiApiService::init();
        AiApiService::setStreamIdleTimeoutMs(AiApiService::kStreamIdleTimeoutMs);
        AiApiService::setAnswerProgressTimeoutMs(AiApiService::kStreamIdleTimeoutMs);
        AiApiService::setMaxAnswerBytes(AiApiService::kMaxAnswerBytes);
    }
    void cleanup() { m_agent.reset(); }

    // 64,000 members took 36 s when each insert looked the key up member by member (minutes under
    // the sanitizers); read linearly they take a fraction of a second, a few seconds on a loaded
    // checking build. The bound lies between the two, far from both: the figure itself is the
    // benchmark's.
    void manyMembersReadInLinearTime()
    {
        const QByteArray json = manyMembers(64'000);
        QElapsedTimer t;
        t.start();
        const std::optional<QCborValue> v = orderedjson::parse(json);
        const qint64 ms = t.elapsed();
        QVERIFY(v && v->isMap());
        const QCborMap map = v->toMap();
        QCOMPARE(map.size(), 64'000);
        QCOMPARE(map.begin().key().toString(), QStringLiteral("k0"));
        QCOMPARE((map.end() - 1).key().toString(), QStringLiteral("k63999"));
        QCOMPARE(map.value(QStringLiteral("k31999")).toInteger(), 31999);
        QVERIFY2(ms < kLinearBoundMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // A repeated name keeps its first place and takes its last value, in a small object (names
    // walked) and in a large one (names hashed).
    void repeatedNames_data()
    {
        QTest::addColumn<int>("members");
        QTest::newRow("small") << 5;
        QTest::newRow("at the walk's end") << 17;
        QTest::newRow("large") << 300;
    }
    void repeatedNames()
    {
        QFETCH(int, members);
        QByteArray json = manyMembers(members);
        json.chop(1);
        json += ",\"k0\":\"first again\",\"k" + QByteArray::number(members - 1) + "\":[1],\"new\":null,\"k0\":true}";
        const std::optional<QCborValue> v = orderedjson::parse(json);
        QVERIFY(v);
        const QCborMap map = v->toMap();
        QCOMPARE(map.size(), members + 1);
        QCOMPARE(map.begin().key().toString(), QStringLiteral("k0"));
        QCOMPARE(map.begin().value(), QCborValue(true));
        QCOMPARE((map.end() - 2).value(), QCborValue(QCborArray{1}));
        QCOMPARE((map.end() - 1).key().toString(), QStringLiteral("new"));
    }

    void nestedValuesKeepOrderAndTypes()
    {
        const QString json =
            QStringLiteral(R"({"z":{"b":[1,2.5,"字",true,false,null,{}],"a":{"y":[],"x":-7}},"é":1e3})");
        const std::optional<QCborValue> v = orderedjson::parse(json);
        QVERIFY(v);
        QCOMPARE(orderedjson::toText(*v),
                 QStringLiteral(R"({"z":{"b":[1,2.5,"字",true,false,null,{}],"a":{"y":[],"x":-7}},"é":1000})"));
        QCOMPARE(v->toMap().value(QStringLiteral("z")).toMap().value(QStringLiteral("b")).toArray().at(1).type(),
                 QCborValue::Double);
        QString error;
        QVERIFY(!orderedjson::parse(QStringLiteral(R"({"a":1,"a":})"), &error));
        QVERIFY(!error.isEmpty());
    }

    // An 8 MB line in 1 KB pieces took 11 s when every piece searched the line from its start,
    // so a 12 MB one some 25 s (the bound as above).
    void aLongLineInSmallPieces()
    {
        const QString content(12 * 1024 * 1024, QChar(u'x'));
        const QByteArray body = messageLine(content);
        const QList<QByteArray> pieces = FakeAgentService::split(body, 1024);
        SseParser parser;
        QList<QCborMap> events;
        QElapsedTimer t;
        t.start();
        for (const QByteArray &p : pieces)
            events += parser.feed(p);
        const qint64 ms = t.elapsed();
        QCOMPARE(events.size(), 1);
        QCOMPARE(
            events.first().value(QStringLiteral("data")).toMap().value(QStringLiteral("content")).toString().size(),
            content.size());
        QVERIFY(parser.pending().isEmpty());
        QVERIFY2(ms < kLinearBoundMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    void aLineOverTheBound_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("pieceBytes");
        QTest::newRow("a complete line in one piece") << true << int(SseParser::kMaxLineChars + 64);
        QTest::newRow("a line still arriving, in 1 MB pieces") << false << (1 << 20);
    }
    void aLineOverTheBound()
    {
        QFETCH(bool, complete);
        QFETCH(int, pieceBytes);
        const QByteArray ok = messageLine(QStringLiteral("ok"));
        QByteArray body = ok + "data: " + QByteArray(SseParser::kMaxLineChars, 'y');
        if (complete)
            body += "\n";
        SseParser parser;
        QList<QCborMap> events;
        bool threw = false;
        for (const QByteArray &p : FakeAgentService::split(body, pieceBytes)) {
            try {
                events += parser.feed(p);
            } catch (const SseLineTooLong &e) {
                threw = true;
                QCOMPARE(QString::fromUtf8(e.what()), QString::fromUtf8(SseParser::kLineTooLong));
                break;
            }
        }
        QVERIFY(threw);
        QVERIFY(parser.failed());
        QVERIFY(parser.pending().isEmpty());
        QVERIFY_THROWS_EXCEPTION(SseLineTooLong, parser.feed(ok));
        // A line just under the bound is read.
        SseParser under;
        const QByteArray line = "data: {\"a\":\"" + QByteArray(SseParser::kMaxLineChars - 16, 'z') + "\"}\n";
        QCOMPARE(under.feed(line).size(), 1);
    }

    // An endless answer ends at the bound: the text so far stays, the failure follows it, and
    // the service sees the client leave.
    void anEndlessAnswerEndsAtTheBound()
    {
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("endless"));
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 30000);
        const QStringList got = texts(bloc);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got.at(0), QStringLiteral("endless"));
        const qsizetype shown = bloc.chatController()->at(1).text.size();
        QVERIFY2(shown > ChatBloc::kMaxAnswerChars - 20'000 && shown <= ChatBloc::kMaxAnswerChars,
                 qPrintable(got.at(1)));
        QCOMPARE(got.at(2), tooLong());
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: endless")), 5000);
    }

    // A stream that adds no text ends, by what it adds or by what it takes in all: the text so
    // far stays, the failure follows it, and the service sees the client leave.
    void anAnswerThatAddsNothingEnds_data()
    {
        QTest::addColumn<int>("progressMs");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no text for the time-out")
            << 400 << AiApiService::kMaxAnswerBytes << ChatBloc::wordingText(ChatBloc::Wording::ConnectionFailure);
        QTest::newRow("past the byte bound") << AiApiService::kStreamIdleTimeoutMs << qint64(256 * 1024) << tooLong();
    }
    void anAnswerThatAddsNothingEnds()
    {
        QFETCH(int, progressMs);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, failure);
        AiApiService::setAnswerProgressTimeoutMs(progressMs);
        AiApiService::setMaxAnswerBytes(maxBytes);
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("noops"));
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 30000);
        QCOMPARE(texts(bloc), (QStringList{"noops", "前文", failure}));
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: noops")), 5000);
    }

    void aLineOverTheBoundEndsTheAnswer()
    {
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("longline"));
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 60000);
        QCOMPARE(texts(bloc), (QStringList{"longline", "前文",
                                           tooLong()}));
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->events().contains(QStringLiteral("client left: longline")), 5000);
    }

    // A final answer past the bound, with no streamed text: the placeholder tells the failure.
    void aFinalAnswerOverTheBound()
    {
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("hugefinal"));
        QTRY_VERIFY_WITH_TIMEOUT(finished(bloc), 30000);
        QCOMPARE(texts(bloc), (QStringList{"hugefinal", tooLong()}));
    }

    // A stored answer past the bound opens cut at the bound, the failure below it; the session
    // list of many large messages is read off the GUI thread.
    void aStoredAnswerOverTheBound()
    {
        const QByteArray big(ChatBloc::kMaxAnswerChars + 100, 'b');
        m_agent->setSessions(m_user, "{\"data\":[{\"id\":\"S1\",\"message\":[{\"role\":\"user\",\"content\":\"问\"},"
                                     "{\"role\":\"assistant\",\"content\":\""
                                         + big + "\"}]}]}");
        ChatBloc bloc;
        bloc.loadSessions();
        QTRY_COMPARE(bloc.sessions().size(), 1);
        bloc.selectSession(QStringLiteral("S1"));
        QTRY_VERIFY(!bloc.isLoading());
        QCOMPARE(bloc.chatController()->count(), 2);
        const QString text = bloc.chatController()->at(1).text;
        QCOMPARE(text, QString::fromLatin1(big.left(ChatBloc::kMaxAnswerChars)) + "\n\n" + tooLong());
    }
};

QTEST_GUILESS_MAIN(TestAnswerBounds)
#include "tst_answer_bounds.moc"
