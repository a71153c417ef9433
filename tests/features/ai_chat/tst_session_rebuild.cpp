/*
 * Checks how ChatBloc turns a stored session back into chat messages, and how reference data of
 * many shapes becomes a map by key. The session tests talk to a fake agent service whose address
 * init writes to the preferences. Replies arrive through the event loop, so those tests wait with
 * the QTRY macros before they read the bloc's state. The conversion rows skip the service: they
 * parse JSON, call _convertReferenceData directly and compare the result as compact text.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "platform/network/ordered_json.h"
#include "platform/files/preferences.h"
#include "test_home.h"

using namespace orv;
using orv::test::FakeAgentService;

class TestSessionRebuild : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeAgentService> m_agent;

private slots:
    void init()
    {
        // The order matters: the home is replaced before the preferences are reset, so the
        // instance fetched below belongs to the new home. The fake service must exist before its
        // address can be stored, and AiApiService::init comes last, once address, agent id and
        // user id are set.
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        m_agent = std::make_unique<FakeAgentService>();
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        p.setString(PrefKey::agentId, QStringLiteral("A1"));
        p.setString(PrefKey::aiChatUserId, QStringLiteral("u1"));
        AiApiService::init();
    }
    // Only the service ends here; the home stays until the next init replaces it.
    void cleanup() { m_agent.reset(); }

    void rebuildsAStoredSession()
    {
        // The user id must equal the one init stored. Seven stored messages give six: the
        // assistant message with empty content is dropped, so from the fourth on each stored
        // message lands one index lower.
        m_agent->setSessions(
            "u1",
            "{\"data\":[{\"id\":\"R1\",\"message\":[\n"
            "            {\"role\":\"user\",\"content\":\"问题\",\"create_time\":1700000000},\n"
            "            {\"role\":\"assistant\",\"content\":\"<think>a<think>b</think>ans [ID:3]<think>second</think>\",\n"
            "             \"create_time\":1700000000.25,\n"
            "             \"reference\":[{\"content\":\"x\"},\"skipped\",{\"citation_id\":3,\"content\":\"y\",\"document_name\":\"D\"}]},\n"
            "            {\"role\":\"assistant\",\"content\":\"\"},\n"
            "            {\"role\":\"user\",\"content\":null,\"query\":null},\n"
            "            {\"role\":\"assistant\",\"content\":\"> 🧠 思考与状态跟踪：\\n> 第一行\\n> 第二行\\n---\\n\\n回答\"},\n"
            "            {\"role\":\"assistant\",\"query\":\"> 🧠 思考与状态跟踪：\\nx\\n---\\n\\ny\\n---\\n\\nz\"},\n"
            "            {\"role\":\"bot\",\"prompt\":\"<think>only thinking</think>\",\"create_time\":\"soon\"}\n"
            "        ]}]}");
        ChatBloc bloc;
        bloc.loadSessions();
        QTRY_COMPARE(bloc.sessions().size(), 1);
        // Created after the list has loaded, so it counts only the two changes of the selection,
        // loading on and loading off.
        QSignalSpy loading(&bloc, &ChatBloc::isLoadingChanged);
        // Taken before the selection, as the lower bound for the message whose create_time cannot
        // be read as a time.
        const QDateTime before = QDateTime::currentDateTime();
        bloc.selectSession(QStringLiteral("R1"));
        QTRY_VERIFY(!bloc.isLoading());
        QCOMPARE(loading.count(), 2);
        QCOMPARE(bloc.currentSessionId(), std::optional<QString>(QStringLiteral("R1")));

        const QList<ChatMessage> m = bloc.chatController()->messages();
        QCOMPARE(m.size(), 6);
        static const QRegularExpression idForm(QStringLiteral("^(\\d+)_(\\d+)$"));
        // All ids of one rebuild share the first number, and the second runs from 1 to 6 without a
        // gap for the dropped message.
        const QString base = idForm.match(m.at(0).id()).captured(1);
        QVERIFY(!base.isEmpty());
        for (int i = 0; i < m.size(); ++i) {
            QCOMPARE(m.at(i).id(), QStringLiteral("%1_%2").arg(base).arg(i + 1));
            QVERIFY(m.at(i).isMarkdown);
            QVERIFY(!m.at(i).customProperties.contains(QStringLiteral("isStreaming")));
        }

        QCOMPARE(m.at(0).text, QStringLiteral("问题"));
        QCOMPARE(m.at(0).author.id, QStringLiteral("user"));
        // Stored times are in seconds and may carry a fraction: 1700000000.25 becomes
        // 1700000000250 milliseconds further down.
        QCOMPARE(m.at(0).createdAt.toMSecsSinceEpoch(), 1700000000000);
        QVERIFY(!m.at(0).customProperties.contains(QStringLiteral("thinkingProcess")));
        QVERIFY(!m.at(0).customProperties.contains(QStringLiteral("references")));

        // The second think block is in neither the text nor the thinking. The nested opening tag
        // splits the first block into a and b, joined by a --- line.
        QCOMPARE(m.at(1).text, QStringLiteral("ans [ID:3]"));
        QCOMPARE(m.at(1).author.id, QStringLiteral("ai"));
        QCOMPARE(m.at(1).customProperties.value("thinkingProcess").toString(), QStringLiteral("a\n---\nb"));
        QCOMPARE(m.at(1).createdAt.toMSecsSinceEpoch(), 1700000000250);
        const QVariantMap refs = m.at(1).customProperties.value("references").toMap();
        // The string among the references is skipped, and the entry without a citation_id gets the
        // key ref_0. QVariantMap sorts its keys, so "3" comes first although it was stored last.
        QCOMPARE(refs.keys(), (QStringList{"3", "ref_0"}));
        QCOMPARE(refs.value("3").toMap().value("document_name").toString(), QStringLiteral("D"));
        QCOMPARE(refs.value("3").toMap().value("citation_id").toString(), QStringLiteral("3"));
        QCOMPARE(refs.value("ref_0").toMap().value("similarity").toDouble(), 0.0);
        QCOMPARE(refs.value("ref_0").toMap().value("positions").toList().size(), 0);
        // An entry that held only content is filled up to the full set of 11 fields, with 0 for
        // the scores and an empty list for positions.
        QCOMPARE(refs.value("ref_0").toMap().keys().size(), 11);

        // A user message whose content and query are both null is kept and shows a placeholder,
        // unlike the empty assistant message.
        QCOMPARE(m.at(2).text, QStringLiteral("（空消息）"));
        QCOMPARE(m.at(2).author.id, QStringLiteral("user"));

        // The quoted block before the --- line moves to the thinking, without its heading and the
        // > prefixes.
        QCOMPARE(m.at(3).text, QStringLiteral("回答"));
        QCOMPARE(m.at(3).customProperties.value("thinkingProcess").toString(), QStringLiteral("第一行\n第二行"));

        // This text came from query, as the message has no content. It holds two --- lines and an
        // inner line without the > prefix, and it stays whole, with no thinking split off.
        QCOMPARE(m.at(4).text, QStringLiteral("> 🧠 思考与状态跟踪：\nx\n---\n\ny\n---\n\nz"));
        QVERIFY(!m.at(4).customProperties.contains(QStringLiteral("thinkingProcess")));

        // The text was read from prompt. A message with nothing but thinking is kept with empty
        // text.
        QCOMPARE(m.at(5).text, QString());
        QCOMPARE(m.at(5).customProperties.value("thinkingProcess").toString(), QStringLiteral("only thinking"));
        QVERIFY(m.at(5).createdAt >= before);
    }

    void anUnknownSessionOpensEmpty()
    {
        ChatBloc bloc;
        bloc.selectSession(QStringLiteral("nowhere"));
        // Loading is already on when selectSession returns, before any event is handled. The id
        // stays selected even though no messages are found.
        QVERIFY(bloc.isLoading());
        QTRY_VERIFY(!bloc.isLoading());
        QCOMPARE(bloc.chatController()->count(), 0);
        QCOMPARE(bloc.currentSessionId(), std::optional<QString>(QStringLiteral("nowhere")));
    }

    void convertReferenceData_data()
    {
        QTest::addColumn<QString>("json"); // the stored value, as JSON
        QTest::addColumn<QString>("result"); // compact JSON of the map; empty: absent
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("a number") << "3"
                                  << "";
        QTest::newRow("true") << "true"
                              << "";
        QTest::newRow("an empty array") << "[]"
                                        << "";
        // An array without a single object gives no map at all, rather than an empty one.
        QTest::newRow("an array of non-objects") << "[1,\"a\"]"
                                                 << "";
        // Array entries are normalised: the id 3 becomes text both as key and as field, and
        // missing fields are added with defaults.
        QTest::newRow("citation id 3 read as \"3\"")
            << "[{\"citation_id\":3,\"content\":\"c\",\"similarity\":0.5,\"positions\":[1]}]"
            << "{\"3\":{\"citation_id\":\"3\",\"content\":\"c\",\"dataset_id\":\"\",\"document_id\":\"\",\"document_name\":\"\",\"id\":\"\",\"image_id\":\"\",\"positions\":[1],\"similarity\":0.5,\"term_similarity\":0,\"vector_similarity\":0}}";
        QTest::newRow("a later duplicate replaces")
            << "[{\"citation_id\":\"k\",\"content\":\"1\"},{\"citation_id\":\"k\",\"content\":\"2\"}]"
            << "{\"k\":{\"citation_id\":\"k\",\"content\":\"2\",\"dataset_id\":\"\",\"document_id\":\"\",\"document_name\":\"\",\"id\":\"\",\"image_id\":\"\",\"positions\":[],\"similarity\":0,\"term_similarity\":0,\"vector_similarity\":0}}";
        // The first value in stored order, b, is an object with content, so the whole object is
        // read as a map of chunks and the bare 7 is wrapped as content "7". The next row holds the
        // same kinds of entries with the number first and gives nothing.
        QTest::newRow("an object whose first value decides")
            << "{\"b\":{\"content\":\"x\",\"n\":1},\"a\":7}"
            << "{\"a\":{\"content\":\"7\"},\"b\":{\"content\":\"x\",\"n\":1}}";
        QTest::newRow("the first value is not a chunk") << "{\"a\":7,\"b\":{\"content\":\"x\"}}"
                                                        << "";
        // A single chunk keeps its fields as they are, without defaults: the key is the text "9"
        // while the id inside stays a number.
        QTest::newRow("a single chunk") << "{\"id\":9,\"content\":\"c\"}"
                                        << "{\"9\":{\"content\":\"c\",\"id\":9}}";
        // A null id counts as missing, so the key falls back to ref_0.
        QTest::newRow("a single chunk without id") << "{\"content\":\"c\",\"id\":null}"
                                                   << "{\"ref_0\":{\"content\":\"c\",\"id\":null}}";
        QTest::newRow("an empty object") << "{}"
                                         << "";
        // The value is a string that itself holds JSON; it is parsed again and then handled like
        // the array it contains.
        QTest::newRow("JSON text")
            << "\"[{\\\"citation_id\\\":\\\"5\\\",\\\"content\\\":\\\"t\\\"}]\""
            << "{\"5\":{\"citation_id\":\"5\",\"content\":\"t\",\"dataset_id\":\"\",\"document_id\":\"\",\"document_name\":\"\",\"id\":\"\",\"image_id\":\"\",\"positions\":[],\"similarity\":0,\"term_similarity\":0,\"vector_similarity\":0}}";
        QTest::newRow("text that is not JSON") << "\"not json\""
                                               << "";
        QTest::newRow("empty text") << "\"\""
                                    << "";
    }
    void convertReferenceData()
    {
        QFETCH(QString, json);
        QFETCH(QString, result);
        // QCborValue keeps map entries in source order, where QJsonObject would sort them by key
        // and change which value comes first.
        const std::optional<QCborValue> value = orderedjson::parse(QStringView(json));
        QVERIFY(value);
        const std::optional<QVariantMap> got = ChatBloc::_convertReferenceData(*value);
        if (result.isEmpty()) {
            QVERIFY(!got);
            return;
        }
        QVERIFY(got);
        // Converting through QVariantMap sorts the keys, so the expected text lists them
        // alphabetically whatever the input order.
        QCOMPARE(orderedjson::toText(QCborValue::fromVariant(*got)), result);
    }

    // A default QCborValue is undefined, which differs from null and cannot be written as JSON, so
    // it has no row in the table.
    void absentReference() { QVERIFY(!ChatBloc::_convertReferenceData(QCborValue())); }
};

QTEST_GUILESS_MAIN(TestSessionRebuild)
#include "tst_session_rebuild.moc"
