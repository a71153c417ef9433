/*
 * Runs two tables of cases through ChatPageState: one rewrites the marks in an answer's text as
 * Markdown links, the other hands link targets to openLink and listens for referenceOpened. Both
 * sides share the form ref:key, which the first writes and the second looks up in a map of
 * references. Each _data slot fills the rows that the slot of the same name fetches, so column
 * names and types must agree between the two.
 */
#include <QtTest>

#include "features/ai_chat/pages/chat_page_state.h"
#include "generated/l10n.h"

using namespace orv;

// An answer's reference marks become links only for the keys its references hold, and a link
// tap opens only a "ref:" link whose key is there.
class TestReferenceLinks : public QObject
{
    Q_OBJECT

private slots:
    // The row without content expects the English words "No content", so the language is fixed
    // before any row runs.
    void initTestCase() { S::load(QStringLiteral("en")); }

    void marksBecomeLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        // Keys are matched as text, so 03 stays as written. Marks that do match come out in one
        // form, with ASCII brackets and an upper-case ID.
        QTest::newRow("every bracket and colon kind, 03 is not 3")
            << "【id：3】[ID:03][Id:3】" << QStringList{"3"} << "[📄ID:3](ref:3)[ID:03][📄ID:3](ref:3)";
        QTest::newRow("square brackets, mixed case")
            << "a [iD:3] b [ID:3]" << QStringList{"3"} << "a [📄ID:3](ref:3) b [📄ID:3](ref:3)";
        QTest::newRow("no references") << "答案【ID:3】" << QStringList{} << "答案【ID:3】";
        QTest::newRow("a key absent") << "答案【ID:4】" << QStringList{"3"} << "答案【ID:4】";
        // Key 1 is also the start of 12, so this row fails if a mark is matched by prefix.
        QTest::newRow("two keys") << "[ID:1]和[ID:12]" << QStringList{"1", "12"} << "[📄ID:1](ref:1)和[📄ID:12](ref:12)";
        QTest::newRow("no digits") << "[ID:]【ID：x】" << QStringList{"3"} << "[ID:]【ID：x】";
    }
    void marksBecomeLinks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        QVariantMap refs;
        // Only the keys matter here; the content "c" appears in no expected text.
        for (const QString &k : keys)
            refs.insert(k, QVariantMap{{"content", "c"}});
        QCOMPARE(ChatPageState::convertReferencesToLinks(text, refs), expected);
    }

    void linkTaps_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasName");
        QTest::addColumn<QString>("content");
        QTest::newRow("a reference") << "ref:3" << true << "Doc" << true << "Body";
        // An entry with neither field still opens: the name is empty with hasName false, and the
        // content falls back to a fixed text.
        QTest::newRow("without name or content") << "ref:bare" << true << "" << false << "No content";
        // The number 42 arrives as text, and the tags in the name pass through unchanged.
        QTest::newRow("a number as content") << "ref:n" << true << "<b>Doc</b>" << true << "42";
        QTest::newRow("a key not there") << "ref:9" << false << "" << false << "";
        QTest::newRow("a web link") << "http://127.0.0.1:1/x" << false << "" << false << "";
        QTest::newRow("a file link") << "file:///etc/hosts" << false << "" << false << "";
    }
    void linkTaps()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QFETCH(QString, name);
        QFETCH(bool, hasName);
        QFETCH(QString, content);
        const QVariantMap refs{{"3", QVariantMap{{"document_name", "Doc"}, {"content", "Body"}}},
                               {"bare", QVariantMap{{"id", "x"}}},
                               {"n", QVariantMap{{"document_name", "<b>Doc</b>"}, {"content", 42}}}};
        ChatPageState state;
        QSignalSpy opened(&state, &ChatPageState::referenceOpened);
        QCOMPARE(state.openLink(link, refs), opens);
        // A refused link must emit nothing. QCOMPARE leaves the function on failure, so at(0)
        // below is read only when one emission exists.
        QCOMPARE(opened.count(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(opened.at(0).at(0).toString(), name);
            QCOMPARE(opened.at(0).at(1).toBool(), hasName);
            QCOMPARE(opened.at(0).at(2).toString(), content);
        }
    }
};

QTEST_MAIN(TestReferenceLinks)
#include "tst_reference_links.moc"
