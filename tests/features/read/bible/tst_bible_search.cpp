/*
 * Drives BibleSearchState against Bible files written afresh before each test, checking hits,
 * counts, status texts, highlighting and the remembered search. A test calls start() with a
 * version and a scope, then either runs search() to its end or feeds textChanged(), and reads the
 * outcome from the state and its tab. The last search sits in a static cache that outlives a
 * single state, so init() empties it to keep one test's search out of the next.
 */
#include <QSignalSpy>
#include <QtTest>

#include "bible_reader_fixture.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible/bible_search_state.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace bf = orv::test::bible_reader_fixture;

namespace {

using Runs = QList<std::pair<QString, bool>>;

// An Old Testament book (number 39) and a New Testament one (40) with the texts the searches
// look for, and 80 verses holding "灯台" in each.
QList<bf::Book> searchBooks(const QString &lamp)
{
    // Eight verses come before the lamp verses, so the first "灯台" hit of book 39 is verse 9, which
    // scopes() relies on. Some are decoys: "axb here" would match "a_b" if the underscore acted as
    // an SQL wildcard, and "50 of them" would match "50%" if the percent sign did.
    QStringList ot{"50% of them", "50 of them", "a_b here",     "axb here",
                   "a\\ slash",   "ab slash",   "And God said", "<b>粗</b>灯"};
    QStringList nt;
    for (int i = 0; i < 80; ++i) {
        ot << QStringLiteral("旧约的%1第%2节").arg(lamp).arg(i);
        nt << QStringLiteral("新约的%1第%2节").arg(lamp).arg(i);
    }
    return {bf::Book{39, "玛拉基书", 1, {{1, ot}}}, bf::Book{40, "马太福音", 1, {{1, nt}}}};
}

} // namespace

// The Bible search tabs against a real Bible database.
class TestBibleSearch : public QObject
{
    Q_OBJECT
private:
    // Held as a member so that the home lasts until cleanup() has closed the databases; init()
    // replaces it.
    std::unique_ptr<test::TestHome> m_home;

    // Runs the search to its end, so the hits are in place when they are read. Some tests call it
    // just to fill the state and ignore the returned list.
    static QStringList searchTexts(BibleSearchState &s, const QString &text)
    {
        runSync(s.search(text));
        QStringList out;
        for (const BibleSearchHit &h : s.hits())
            out << h.verseText;
        return out;
    }

private slots:
    void initTestCase() { BibleDbService::registerIn(getIt()); }
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        // start() restores a cached search, so one left by an earlier test would show up as this
        // test's query.
        BibleSearchState::cache() = {};
        bf::writeBible(BibleDbService::filePath("ckjv"), searchBooks("灯台"));
        bf::writeBible(BibleDbService::filePath("kjv"), searchBooks("lamp"));
    }
    void cleanup() { runSync(SqliteDatabase::closeAll()); }

    void literalCharacters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("percent") << "50%" << QStringList{"50% of them"};
        QTest::newRow("underscore") << "a_b" << QStringList{"a_b here"};
        QTest::newRow("backslash") << "a\\" << QStringList{"a\\ slash"};
        QTest::newRow("ASCII letters ignore case") << "god SAID" << QStringList{"And God said"};
    }
    void literalCharacters()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        BibleSearchState s;
        s.start("ckjv", "all");
        // Comparing the whole list also catches a decoy verse that matched by mistake.
        QCOMPARE(searchTexts(s, query), found);
        QCOMPARE(s.query(), query);
    }

    void limitAndCount()
    {
        BibleSearchState s;
        s.start("ckjv", "all");
        // Both books together hold 80 + 80 = 160 matching verses, so 100 is the cap, and the count
        // text gives the capped number.
        QCOMPARE(searchTexts(s, "灯台").size(), 100);
        QCOMPARE(s.countText(), QStringLiteral("共 100 条结果"));
        QVERIFY(s.showCount());
        QCOMPARE(s.view(), BibleSearchState::View::Hits);
    }

    void scopes_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("count");
        QTest::newRow("ot") << "ot"
                            << "玛拉基书" << 80;
        QTest::newRow("nt") << "nt"
                            << "马太福音" << 80;
    }
    void scopes()
    {
        QFETCH(QString, scope);
        QFETCH(QString, book);
        QFETCH(int, count);
        BibleSearchState s;
        s.start("ckjv", scope);
        searchTexts(s, "灯台");
        // 80 lies below the cap of 100, so the count covers each matching verse of the one book in
        // scope.
        QCOMPARE(s.tab()->resultCount(), count);
        for (const BibleSearchHit &h : s.hits())
            QCOMPARE(h.bookName, book);
        QCOMPARE(s.hits().first().reference(), book + " 1:" + QString::number(scope == "ot" ? 9 : 1));
    }

    // A search without hits still counts as completed and shows a count of 0, unlike the failed
    // one in missingFileFails(), which hides the count.
    void noMatchStillCounts()
    {
        BibleSearchState s;
        s.start("ckjv", "nt");
        QVERIFY(searchTexts(s, "无此词").isEmpty());
        QVERIFY(s.showCount());
        QCOMPARE(s.countText(), QStringLiteral("共 0 条结果"));
        QCOMPARE(s.bodyText(), QStringLiteral("未找到相关经文"));
    }

    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Runs>("runs");
        // The query is trimmed before matching, so the blanks around "God" stay in the unmarked
        // runs.
        QTest::newRow("case and blanks") << "And God said"
                                         << " god " << Runs{{"And ", false}, {"God", true}, {" said", false}};
        // Lower-casing "İ" yields two code units, so a position found in a lower-cased copy would
        // be off: "god" begins at 3 in the text but at 5 in the copy.
        QTest::newRow("dotted capital I before") << "İİ god İ"
                                                 << "god" << Runs{{"İİ ", false}, {"god", true}, {" İ", false}};
        QTest::newRow("dotted capital I in the query")
            << "aİb İ"
            << "İ" << Runs{{"a", false}, {"İ", true}, {"b ", false}, {"İ", true}};
        QTest::newRow("empty query") << "Text"
                                     << "  " << Runs{{"Text", false}};
        // The scan goes on after the end of a match, giving hits at 0 and 2 but not at 1, and
        // touching hits stay separate runs.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << Runs{{"aa", true}, {"aa", true}};
    }
    void runs()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(Runs, runs);
        QCOMPARE(BibleSearchState::highlightRuns(text, query), runs);
    }

    void hitTextIsEscaped()
    {
        // The verse text itself holds tags, which must come out as entities while the highlight's
        // own span stays real markup.
        const QString html = BibleSearchState::markedHtml("<b>粗</b>灯", "灯");
        QVERIFY(html.contains("&lt;b&gt;粗&lt;/b&gt;"));
        QVERIFY(!html.contains("<b>"));
        QVERIFY(html.contains("灯</span>"));
    }

    void cacheIsPerVersionAndScope()
    {
        {
            // The block destroys this state before the next one starts, so what the next one shows
            // can come only from the cache.
            BibleSearchState s;
            s.start("ckjv", "ot");
            searchTexts(s, "灯台");
        }
        BibleSearchState same;
        same.start("ckjv", "ot");
        QCOMPARE(same.query(), QStringLiteral("灯台"));
        QCOMPARE(same.tab()->fieldText(), QStringLiteral("灯台"));
        QCOMPARE(same.tab()->resultCount(), 80);
        BibleSearchState otherScope;
        otherScope.start("ckjv", "all");
        QCOMPARE(otherScope.query(), QString());
        BibleSearchState otherVersion;
        otherVersion.start("kjv", "ot");
        QCOMPARE(otherVersion.query(), QString());
        // Clearing the field empties the slot.
        same.textChanged("   ");
        // A new state proves that the shared slot was emptied, not just the fields of `same`; text
        // made of blanks alone counts as cleared.
        BibleSearchState after;
        after.start("ckjv", "ot");
        QCOMPARE(after.query(), QString());
    }

    void staleResultsAreDropped()
    {
        BibleSearchState s;
        s.start("ckjv", "all");
        QSignalSpy finished(s.tab(), &SearchTabController::searchFinished);
        // Both searches are started before either is awaited, so the second overtakes the first.
        // The first is still run to its end, and the single searchFinished shows that its results
        // were dropped.
        auto first = s.search("50%");
        auto second = s.search("a_b");
        runSync(std::move(first));
        runSync(std::move(second));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(s.query(), QStringLiteral("a_b"));
        QCOMPARE(BibleSearchState::cache().query, QStringLiteral("a_b"));
        // A search overtaken by clearing the field neither shows nor fills the slot.
        auto late = s.search("灯台");
        s.textChanged("");
        // The overtaken search is awaited as well, so that its late results have had their chance
        // to arrive before the checks.
        runSync(std::move(late));
        QCOMPARE(s.query(), QString());
        QCOMPARE(s.tab()->resultCount(), 0);
        QCOMPARE(BibleSearchState::cache().query, QString());
        QCOMPARE(s.view(), BibleSearchState::View::Prompt);
    }

    void debounceRunsTheLastText()
    {
        BibleSearchState s;
        s.start("ckjv", "all");
        QSignalSpy finished(s.tab(), &SearchTabController::searchFinished);
        // Three quick changes lead to one search, for the last text with its blanks trimmed.
        s.textChanged("5");
        s.textChanged("50");
        s.textChanged(" 50% ");
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(s.query(), QStringLiteral("50%"));
    }

    void missingFileFails()
    {
        QFile::remove(BibleDbService::filePath("kjv"));
        BibleSearchState s;
        s.start("kjv", "all");
        runSync(s.search("lamp"));
        QCOMPARE(s.view(), BibleSearchState::View::Failed);
        // The service raised it with its own message: "Exception: " stands before it.
        QCOMPARE(s.bodyText(), QStringLiteral("搜索失败：Exception: 圣经数据库不存在：bible-kjv.db"));
        QVERIFY(!s.showCount());
    }

    void labels()
    {
        QCOMPARE(BibleSearchState::pageTitle("kjv"), QStringLiteral("圣经搜索 · KJV"));
        BibleSearchState s;
        s.start("kjv", "nt");
        QCOMPARE(s.hint(), QStringLiteral("搜索新约经文…"));
        // The scope "nt" decides the wording here; the language stays Chinese even for the kjv
        // version.
        QCOMPARE(s.bodyText(), QStringLiteral("输入关键词，搜索新约经文"));
    }
};

// Q_OBJECT is used in a .cpp, so the generated moc code is included below, where the class is
// fully defined.
QTEST_MAIN(TestBibleSearch)
#include "tst_bible_search.moc"
