/*
 * Drives the state objects behind the sermon reading pages, and the Bible card's, directly and
 * without any QML. Where a case needs content, it first writes a sermon database file, then adds
 * history or bookmarks through AnnotationDao, and only then starts the state under test, because
 * the state reads them while loading. Loads finish asynchronously, so cases spy on a signal or
 * poll until the result is in. The service locator, the preferences and the interface language are
 * shared by the whole process, so init() and cleanup() renew the services, the home and the
 * preferences around every case.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible_entry_card_state.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/data/user_annotation_db.h"
#include "features/read/sermon/related_verses_state.h"
#include "features/read/sermon/sermon_bookmarks_state.h"
#include "features/read/sermon_entry_card_state.h"
#include "features/read/sermon/sermon_library_state.h"
#include "features/read/sermon/sermon_reader_page_state.h"
#include "features/read/sermon/sermon_search_state.h"
#include "features/read/widgets/read_text_clean.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace rf = orv::test::read_fixture;

namespace {

// Builds a row whose title and place derive from its code, so a case can tell which field was
// shown or matched: code "630318" gives title "题630318" and place "地630318". The date text stays
// empty. A null QVariant as sort makes a sermon without a sort date.
rf::SermonRow sermon(qint64 id, const QString &code, const QVariant &sort, const QStringList &blocks = {"text"})
{
    return rf::SermonRow{id, code, "题" + code, "", sort, "地" + code, blocks};
}

// Writes the rows as the sermon library of the given language. The address is set before the path
// is asked for, since the library's file name follows from it. Call it before starting a state,
// which would otherwise find no library.
void install(const QList<rf::SermonRow> &rows, const QString &lang = "zh")
{
    Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
    rf::MessageDb db;
    db.sermons = rows;
    rf::writeMessageDatabase(ReadDbPaths::sermonFile(lang), db, rf::Tokenizer::Trigram);
}

} // namespace

// The sermon reading pages' states against real content and user databases.
class TestSermonPages : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestHome> m_home;

private slots:
    // The preferences are reset after the new home is in place, so values set by one case do not
    // reach the next.
    void init()
    {
        BibleDbService::registerIn(getIt());
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    // QtTest runs this after a failed case too. The service gives up its database first, then
    // whatever else is still open is closed; m_home lives on until the next init(), so the files
    // still exist while they are being closed.
    void cleanup()
    {
        runSync(getIt().get<SermonDbService>().close());
        runSync(SqliteDatabase::closeAll());
    }

    // Both sermons are installed for each row, and 650725 is the newer one. The rows cover the
    // order of choice: a code that is asked for, then the history, then the newest. Block -1 means
    // that the view has no block to go to.
    void readerPageChoosesTheSermon_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("history"); // saved block of "630318", -1: no history
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("block");
        QTest::newRow("no history: the newest") << "" << -1 << "650725" << -1;
        QTest::newRow("history at block 1: no block") << "" << 1 << "630318" << -1;
        QTest::newRow("history at block 7") << "" << 7 << "630318" << 7;
        QTest::newRow("unknown code: the newest") << "990101" << -1 << "650725" << -1;
    }
    void readerPageChoosesTheSermon()
    {
        QFETCH(QString, asked);
        QFETCH(int, history);
        QFETCH(QString, shown);
        QFETCH(int, block);
        install({sermon(1, "630318", "630318"), sermon(2, "650725", "650725")});
        // The history has to be stored before start(), which chooses the sermon from it. With -1
        // nothing is written, so the reader has no last sermon.
        if (history >= 0)
            runSync(AnnotationDao::upsertSermonHistory("zh", "630318", history));
        SermonReaderPageState ps;
        ps.setLang("zh");
        ps.setArgDateCode(asked);
        QSignalSpy loaded(&ps, &SermonReaderPageState::loaded);
        ps.start();
        // wait() sees only emissions made after it is called, so this relies on loaded arriving
        // through the event loop and not from within start().
        QVERIFY(loaded.wait());
        QCOMPARE(ps.sermonDateCode(), shown);
        QCOMPARE(ps.viewBlock(), block);
        QCOMPARE(ps.barTitle(), shown + " 题" + shown);
    }

    void twoQuickTargetsShowTheSecondAndTheSameTargetIsFresh()
    {
        install({sermon(1, "630318", "630318"), sermon(2, "650725", "650725")});
        SermonReaderPageState ps;
        QSignalSpy loaded(&ps, &SermonReaderPageState::loaded);
        ps.start();
        QVERIFY(loaded.wait());
        // No event loop runs between the two calls, so the second target is asked for while the
        // first is still pending. The later one must win, whichever load finishes first.
        ps.openTarget("630318", 3);
        ps.openTarget("650725", 9);
        // All three conditions are polled together, so a moment at which the first target is
        // shown, or the second is still loading, does not pass.
        QTRY_VERIFY(!ps.loading() && ps.sermonDateCode() == "650725" && ps.viewBlock() == 9);
        const QString key = ps.viewKey();
        ps.openTarget("650725", 9); // one bookmark twice: a fresh view that jumps again
        // Code and block are the same as before, so the new key is the one sign that the view was
        // made afresh.
        QTRY_VERIFY(!ps.loading() && ps.viewKey() != key);
        QCOMPARE(ps.sermonDateCode(), "650725");
    }

    void fontSizeStaysWithinBounds()
    {
        // Starts one step below the upper bound: the first step takes 29 to 30, the second has to
        // stay at 30.
        Preferences::instance().setDouble(PrefKey::readSermonFontSize, 29);
        install({sermon(1, "630318", "630318")});
        SermonReaderPageState ps;
        QSignalSpy loaded(&ps, &SermonReaderPageState::loaded);
        ps.start();
        QVERIFY(loaded.wait());
        QCOMPARE(ps.fontSize(), 29.0);
        ps.adjustFontSize(1);
        ps.adjustFontSize(1);
        QCOMPARE(ps.fontSize(), 30.0);
        // The stored value must be bounded as well, or the next start would read a size of 31.
        QCOMPARE(Preferences::instance().getDouble(PrefKey::readSermonFontSize), std::optional<double>(30));
    }

    void libraryGroupsByYearAndRecent()
    {
        // The ids run against the dates on purpose, so the expected order can come only from the
        // sort text. The last two rows yield no year: one has no sort date, the other has one that
        // is not a date.
        install({sermon(1, "650725", "650725"), sermon(2, "630318", "630318"), sermon(3, "nul", QVariant()),
                 sermon(4, "x1", "x1")});
        runSync(AnnotationDao::upsertSermonHistory("zh", "630318", 3));
        runSync(AnnotationDao::upsertSermonHistory("zh", "gone", 3)); // no longer in the database
        SermonLibraryState ls;
        QSignalSpy loaded(&ls, &SermonLibraryState::loaded);
        ls.start();
        QVERIFY(loaded.wait());
        QStringList shown;
        // Entries are one flat list in which headers and sermons alternate, told apart by the
        // "header" flag. Headers are put in brackets here, so a single comparison checks grouping
        // and order. 630318 is expected twice, under recent reading and under its year, and "gone"
        // nowhere.
        for (const QVariant &e : ls.entries()) {
            const QVariantMap m = e.toMap();
            shown << (m.value("header").toBool() ? "[" + m.value("text").toString() + "]"
                                                 : m.value("dateCode").toString());
        }
        // "nul" has no sort date: its date code gives no year either; newest sort text first.
        QCOMPARE(shown, (QStringList{"[最近阅读]", "630318", "[1965 年]", "650725", "[1963 年]", "630318", "[0 年]",
                                     "x1", "nul"}));
        ls.setSearching(true);
        // The spaces around the query must be ignored. "地6507" occurs only in the place "地650725",
        // as titles begin with "题", so this also proves that places are searched. The single entry
        // shows that results carry no year header.
        ls.setQuery("  地6507 ");
        QCOMPARE(ls.entries().size(), 1);
        // Leaving the search drops the query, so the next search starts empty.
        ls.setSearching(false);
        QCOMPARE(ls.query(), QString());
    }

    void searchCountsAndShownText()
    {
        SermonSearchState zh;
        zh.setLang("zh");
        QCOMPARE(zh.countText(3), "共 3 条结果");
        SermonSearchState en;
        en.setLang("en");
        QCOMPARE(en.countText(3), "3 results");
        // No date code was set, so there is no sermon to offer a tab for.
        QVERIFY(!en.hasSermonTab());
        SermonSearchHit hit;
        // A run of line breaks with blank lines between them becomes one space, while the single
        // break before "c" stays.
        hit.fullText = "a\n \n\nb\nc";
        QCOMPARE(SermonSearchState::shownText(hit), "a b\nc");
        SermonSearchHit snippet;
        // With no full text the snippet is shown instead. Its match brackets are kept, and the
        // control character 31 becomes a space.
        snippet.snippet = "【x】" + QString(QChar(31)) + "y";
        QCOMPARE(SermonSearchState::shownText(snippet), "【x】 y");
        QCOMPARE(collapseBlankLines("\n\nA\n\n\nB\n"), "A B");
    }

    void aQueryWithQuotesOrSqlOnlySearches()
    {
        // The query's text, quotes included, stands in the first block, so a search that takes it
        // literally finds exactly one hit.
        install({sermon(1, "630318", "630318", {"他说\"恩典\"; DROP TABLE blocks; --", "其他"})});
        SermonSearchState ss;
        ss.setLang("zh");
        ss.setDateCode("630318");
        ss.start();
        QSignalSpy done(ss.sermonTab(), &SearchTabController::searchFinished);
        ss.sermonTab()->searchNow("\"; DROP TABLE blocks; --");
        QVERIFY(done.wait());
        QCOMPARE(ss.sermonTab()->errorText(), QString());
        QCOMPARE(ss.sermonTab()->resultCount(), 1);
        // Both blocks can still be read, so the statement inside the query was matched as text and
        // never run.
        QCOMPARE(runSync(getIt().get<SermonDbService>().getBlocks("630318")).size(), 2);
    }

    // A failure the service raised with its own message reads "Exception: " and the message.
    void aSearchWithoutTheDatabaseTellsWhy()
    {
        SermonSearchState ss;
        ss.setLang("zh");
        ss.start();
        // This case installs no library, so the search must fail. Waiting on search() itself, not
        // on a signal, means the error text is set by the next line.
        runSync(ss.allTab()->search("恩典够"));
        QCOMPARE(ss.allTab()->errorText(), QString::fromUtf8("Exception: 讲道库尚未下载，请回到「阅读」首页点击下载"));
    }

    void theThisSermonCacheFollowsTheDateCode()
    {
        install({sermon(1, "630318", "630318", {"恩典够用", "其他"})});
        {
            // The inner scope destroys this state before the others are made, so a query that
            // comes back later was kept outside the object.
            SermonSearchState ss;
            ss.setLang("zh");
            ss.setDateCode("630318");
            ss.start();
            QSignalSpy done(ss.sermonTab(), &SearchTabController::searchFinished);
            ss.sermonTab()->searchNow("恩典");
            QVERIFY(done.wait());
        }
        SermonSearchState other;
        other.setLang("zh");
        other.setDateCode("650725");
        other.start();
        // Another date code must not inherit the query, and starting this state must not discard
        // what was kept for 630318, which is checked next.
        QCOMPARE(other.sermonTab()->query(), QString());
        SermonSearchState same; // the other language, the same sermon: restored as it stands
        same.setLang("en");
        same.setDateCode("630318");
        same.start();
        QCOMPARE(same.sermonTab()->query(), "恩典");
        // The search ran in the sermon tab alone, so the tab for all sermons has nothing to
        // restore.
        QCOMPARE(same.allTab()->query(), QString());
    }

    void bookmarksSheetRowsAndSwipeDelete()
    {
        install({sermon(1, "630318", "630318")});
        // No installed sermon has this code, so its subtitle has to do without a title: "20240101
        // · #12" beside "630318 · 题630318 · #2".
        runSync(AnnotationDao::addBookmark("zh", "20240101", 12, 0, "无题"));
        runSync(AnnotationDao::addBookmark("zh", "630318", 2, 0, "有题"));
        // The titles in the subtitles come from the open library, so the service is switched to
        // Chinese before the sheet loads.
        runSync(getIt().get<SermonDbService>().switchLanguage("zh"));
        SermonBookmarksState bs;
        QSignalSpy loaded(&bs, &SermonBookmarksState::loaded);
        bs.reload();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(bs.title(), "讲道书签");
        QStringList subs;
        for (const QVariant &r : bs.rows())
            subs << r.toMap().value("subtitle").toString();
        // Looked up by content, so the case does not depend on the order of the rows.
        QVERIFY(subs.contains("20240101 · #12"));
        QVERIFY(subs.contains("630318 · 题630318 · #2"));
        bs.deleteRow(0);
        QCOMPARE(bs.rows().size(), 1); // gone at once
        // A deletion is followed by a reload. Waiting for it keeps the second deleteRow(0) from
        // acting on a list that is about to be replaced.
        QTRY_COMPARE(loaded.size(), 2);
        bs.deleteRow(0);
        QTRY_COMPARE(loaded.size(), 3);
        QVERIFY(bs.rows().isEmpty());
        // Asks the database itself, since an empty list alone would not prove that the bookmarks
        // were deleted there.
        QCOMPARE(runSync(AnnotationDao::listAllBookmarks("zh")).size(), 0);
    }

    // Each opening of the sheet loads afresh: a failure is gone once a later load succeeds, and a
    // reopened sheet shows its progress circle, not the rows of the last opening.
    void bookmarksSheetLoadsAfreshOnEachOpening()
    {
        install({sermon(1, "630318", "630318")});
        runSync(AnnotationDao::addBookmark("zh", "630318", 2, 0, "有题"));
        runSync(getIt().get<SermonDbService>().switchLanguage("zh"));
        auto db = runSync(UserAnnotationDb::instance());
        SermonBookmarksState bs;
        QSignalSpy loaded(&bs, &SermonBookmarksState::loaded);
        // What the sheet showed the moment it began to load: the result may already be in when
        // load() returns (a busy machine can finish the worker's read first), so it is recorded
        // then rather than read after.
        QStringList began;
        connect(&bs, &SermonBookmarksState::loadingChanged, &bs, [&] {
            if (bs.loading())
                began << QStringLiteral("%1 rows, error '%2'").arg(bs.rows().size()).arg(bs.errorText());
        });
        const QString fresh = QStringLiteral("0 rows, error ''");
        // Renaming the table makes the sheet's query fail without harming the stored bookmark, so
        // the same data can be loaded again once the name is restored.
        runSync(db->execute(QStringLiteral("ALTER TABLE bookmarks RENAME TO away")));
        bs.load();
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY2(bs.errorText().startsWith(QStringLiteral("加载失败：")), qPrintable(bs.errorText()));

        runSync(db->execute(QStringLiteral("ALTER TABLE away RENAME TO bookmarks")));
        bs.load();
        QCOMPARE(began, QStringList{fresh});
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(bs.errorText(), QString());
        QCOMPARE(bs.rows().size(), 1);

        began.clear();
        // The previous load left one row, yet the record taken as this one begins must read "0
        // rows".
        bs.load();
        QCOMPARE(began, QStringList{fresh});
        QTRY_COMPARE(loaded.size(), 3);
        QCOMPARE(bs.rows().size(), 1);
        QVERIFY(!bs.loading());
    }

    void relatedVersesTitlesAndFailures()
    {
        QCOMPARE(RelatedVersesState::sheetTitle(3, "zh"), "相关经文（3）");
        QCOMPARE(RelatedVersesState::sheetTitle(2, "en"), "Related scriptures (2)");
        // The limit lies at 40 characters: a verse of 41 takes the three-line row, one of 40 does
        // not.
        RefVerse v{"John", 3, 16, QString(41, QLatin1Char('x'))};
        QVERIFY(RelatedVersesState::verseRow(v).value("threeLine").toBool());
        v.verseText = QString(40, QLatin1Char('x'));
        QVERIFY(!RelatedVersesState::verseRow(v).value("threeLine").toBool());
        // No cross-reference file: the "not downloaded" notice.
        install({sermon(1, "630318", "630318")});
        RelatedVersesState rs;
        QSignalSpy notice(&rs, &RelatedVersesState::notice);
        rs.openRelatedVerses(1, "zh");
        QVERIFY(notice.wait());
        QCOMPARE(notice[0][0].toString(), "相关经文数据未下载，暂时无法查看");
        // The failure must also end the busy state, or the page would go on showing that it is
        // working.
        QVERIFY(!rs.busy());
    }

    void readingHomeCards()
    {
        S::load("zh");
        // English not offered: the grey badge, no action, a tap only tells.
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        SermonEntryCardState en;
        en.setLang("en");
        en.setTitle("Semons by Halvard");
        QSignalSpy refreshed(&en, &SermonEntryCardState::refreshed);
        en.refresh();
        QTRY_VERIFY(refreshed.size() > 0);
        QCOMPARE(en.badge(), "unavailable");
        QCOMPARE(en.action(), QString());
        QCOMPARE(en.tapAction(), "notice");
        // An update: the version line.
        install({sermon(1, "630318", "630318")});
        // The offered version 2 differs from the installed 1, which makes an update. The installed
        // file stays readable, so a tap still opens it.
        Preferences::instance().setString("message_zh_ver", "2");
        Preferences::instance().setString("message_zh_installed_ver", "1");
        SermonEntryCardState zh;
        zh.setTitle("哈尔华弟兄讲道专辑");
        QSignalSpy zhRefreshed(&zh, &SermonEntryCardState::refreshed);
        zh.refresh();
        QTRY_VERIFY(zhRefreshed.size() > 0);
        QCOMPARE(zh.statusText(), "有新版本 2 （当前 1）");
        QCOMPARE(zh.tapAction(), "open");
        // The Bible card gives up after 60 s of polling; a stale ".downloading" is no download.
        QFile stale(m_home->documents() + "/bible-ckjv.db.downloading");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        BibleEntryCardState bible;
        bible.setTitle("英王钦定本");
        bible.refresh();
        QVERIFY(bible.polling());
        QVERIFY(!bible._isBootDownloading());
        // Calls the timer's step by hand instead of waiting: thirty ticks stand for the 60 s, so
        // one tick counts as 2 s.
        for (int i = 0; i < 30; ++i)
            bible._pollTick();
        QVERIFY(!bible.polling());
        QCOMPARE(bible.errorText(), "下载超时，请点击重试");
        QCOMPARE(bible.badge(), "failed");
        QCOMPARE(bible.downloadAction(), "confirm");

        // A language switch: every text of both cards is the new language's, and each card
        // says so, so the lines shown are read again.
        QSignalSpy zhChanged(&zh, &SermonEntryCardState::changed);
        QSignalSpy bibleChanged(&bible, &BibleEntryCardState::changed);
        QSignalSpy bibleConfirm(&bible, &BibleEntryCardState::titleChanged);
        // The checks follow without waiting, so both cards have to send their signals while the
        // language is being loaded.
        S::load("en");
        QVERIFY(zhChanged.size() > 0);
        QVERIFY(bibleChanged.size() > 0);
        QVERIFY(bibleConfirm.size() > 0);
        QCOMPARE(zh.statusText(), S::of().UAvailable() + " 2 （" + S::of().currentVer() + " 1）");
        QCOMPARE(zh.confirmTitle(), S::of().update() + " 哈尔华弟兄讲道专辑");
        QCOMPARE(bible.errorText(), S::of().downloadTimeout());
        // The comparison above would also hold if the language had not changed at all; this line
        // rules that out.
        QVERIFY(bible.errorText() != "下载超时，请点击重试");
        QCOMPARE(bible.statusText(), S::of().clickToRetry());
        QCOMPARE(bible.confirmTitle(), S::of().download() + "英王钦定本");
        QVERIFY(bible.confirmText().endsWith(S::of().confirmStart()));
        // Going back shows that the error is worded anew for each language and not stored as text.
        // It also leaves Chinese set for later cases.
        S::load("zh");
        QCOMPARE(bible.errorText(), "下载超时，请点击重试");
    }

    void aFailedDownloadRefreshes()
    {
        S::load("zh");
        install({sermon(1, "630318", "630318")});
        // The address answers nothing: the download fails, the card reads the disk again.
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        SermonEntryCardState zh;
        zh.setTitle("哈尔华弟兄讲道专辑");
        QSignalSpy refreshed(&zh, &SermonEntryCardState::refreshed);
        zh.refresh();
        QTRY_VERIFY(refreshed.size() > 0);
        zh.startDownload();
        // The first refresh is already counted, so the second is the one that follows the failed
        // download. The limit is 20 s because a connection may take longer to fail than the 5 s
        // QtTest allows by default.
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 2, 20000);
        // The network layer's English report gives way to the interface's own words.
        QCOMPARE(zh.errorText(), QString::fromUtf8("下载失败：连接故障请稍后再试"));
        QCOMPARE(zh.badge(), "ready"); // the working file was kept and is what the card shows
    }
};

// Supplies main() with an application object and runs the private slots as cases. The .moc include
// below is needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSermonPages)
#include "tst_sermon_pages.moc"
