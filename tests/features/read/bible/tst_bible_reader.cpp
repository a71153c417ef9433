/*
 * Opens a Bible chapter, acts on it as a reader would, and compares the model's own properties,
 * the loaded chapter with its verse list, and the rows left in the user database. open() starts a
 * page and waits for its first load; later steps are followed by waitLoad() for a new chapter or
 * by a spy for reloaded annotations, since the work is asynchronous. Cases that need stored
 * history, highlights, bookmarks or a font size write them before the page opens, so that the
 * first load finds them. The page is destroyed before the databases are closed.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include "bible_reader_fixture.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible/bible_reader_state.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/user_annotation_db.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace bf = orv::test::bible_reader_fixture;

namespace {

const QString kGen = QStringLiteral("创世记");
const QString kJohn = QStringLiteral("约翰福音");
const QString kJude = QStringLiteral("犹大书");

using Span = std::tuple<qint64, qint64, int>;

// Reduces the stored rows to start verse, end verse and colour, and sorts them in that order, so
// that a comparison depends neither on row ids nor on the order the query returns.
QList<Span> storedHighlights(const QString &book, int chapter)
{
    QList<Span> out;
    for (const BibleHighlight &h : runSync(AnnotationDao::getBibleHighlights("ckjv", book, chapter)))
        out << Span{h.startVerse, h.endVerse, h.colorId};
    std::sort(out.begin(), out.end());
    return out;
}

QList<qint64> bookmarkedVerses(const QString &book, int chapter)
{
    QList<qint64> out;
    for (const BibleBookmark &b : runSync(AnnotationDao::getBibleBookmarks("ckjv", book, chapter)))
        out << b.verse;
    std::sort(out.begin(), out.end());
    return out;
}

// Runs raw SQL on the user database the model writes to. The failing-store case uses it to make
// inserts fail and to lift that again.
void userDbExec(const QString &sql)
{
    auto db = runSync(UserAnnotationDb::instance());
    runSync(db->execute(sql));
}

} // namespace

// The Bible reader's page model against real Bible, cross-reference and user databases.
class TestBibleReader : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<BibleReaderState> m_state;

    // A fresh page opened with the arguments, its first load finished.
    BibleReaderState &open(const QString &book = {}, int chapter = 0, int verse = 0)
    {
        // Replacing m_state destroys the page of an earlier open(), so a reference returned by
        // that call must not be used afterwards.
        m_state = std::make_unique<BibleReaderState>();
        QSignalSpy done(m_state.get(), &BibleReaderState::loadFinished);
        m_state->start("ckjv", book, chapter, verse);
        // The result of the wait is not passed on; a load that did not finish shows in the
        // caller's own checks of status and data.
        waitFor(done);
        return *m_state;
    }
    // Waits for the load a step started.
    static bool waitLoad(BibleReaderState &s)
    {
        // A step that stays where it is, such as going back from the first chapter, starts no
        // load, and waiting for its signal would run into the timeout. This relies on a step
        // setting Loading before it returns.
        if (s.status() != BibleReaderState::Status::Loading)
            return true;
        QSignalSpy done(&s, &BibleReaderState::loadFinished);
        return done.wait(10000);
    }
    static bool waitFor(QSignalSpy &spy) { return !spy.isEmpty() || spy.wait(10000); }
    // Lets every statement already issued to both workers finish and its continuation run.
    static void fence()
    {
        // Used after overtaken loads: once both reads have come back, a late result of an earlier
        // chapter would already have reached the page, so the checks that follow can catch it.
        runSync(getIt().get<BibleDbService>().getBooks("ckjv"));
        runSync(AnnotationDao::getBibleHistory("ckjv"));
    }

private slots:
    void initTestCase() { BibleDbService::registerIn(getIt()); }
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        bf::installReaderBible();
        // Verses 16 and 18 of chapter 3 in book 43 get cross-references and verse 17 between them
        // gets none, which the link mark case depends on.
        bf::installCrossrefs({{bf::verseId(43, 3, 16), 1}, {bf::verseId(43, 3, 18), 2}});
    }
    void cleanup()
    {
        // The page goes first, so that no model is left using the databases while they are
        // detached and closed.
        m_state.reset();
        runSync(CrossrefService::instance().detachAll());
        runSync(SqliteDatabase::closeAll());
    }

    // The test Bible has three books in a row, with 50 chapters, 21 chapters and no chapter count.
    // Stepping past chapter 50 of the first therefore lands on chapter 1 of the second, and
    // stepping back from there on chapter 50 again. The book without a count is treated as having
    // one chapter.
    void stepping_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("toBook");
        QTest::addColumn<int>("toChapter");
        QTest::newRow("next within a book") << kGen << 2 << true << kGen << 3;
        QTest::newRow("next across books") << kGen << 50 << true << kJohn << 1;
        QTest::newRow("previous across books") << kJohn << 1 << false << kGen << 50;
        QTest::newRow("first chapter of the Bible stays") << kGen << 1 << false << kGen << 1;
        QTest::newRow("into a book without a count") << kJohn << 21 << true << kJude << 1;
        QTest::newRow("a book without a count has one chapter") << kJude << 1 << false << kJohn << 21;
        QTest::newRow("last chapter of the Bible stays") << kJude << 1 << true << kJude << 1;
    }
    void stepping()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(bool, next);
        QFETCH(QString, toBook);
        QFETCH(int, toChapter);
        BibleReaderState &s = open(book, chapter);
        QCOMPARE(s.title(), book + " " + QString::number(chapter));
        next ? s.nextChapter() : s.prevChapter();
        QVERIFY(waitLoad(s));
        QCOMPARE(s.status(), BibleReaderState::Status::Ready);
        QCOMPARE(s.bookName(), toBook);
        QCOMPARE(s.chapter(), toChapter);
        // The position and the loaded data are checked apart: the position moves at once, while
        // the data comes with the load and could still be that of the old chapter.
        QCOMPARE(s.data()->bookName, toBook);
        QCOMPARE(s.data()->chapter, toChapter);
    }

    // The limit of 300 is itself excluded: a speed of 300 either way stays and 301 moves. Negative
    // speeds go forward. Chapter 3 has neighbours on both sides, so a swipe that stays does so
    // because of its speed.
    void swipe_data()
    {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("toChapter");
        QTest::newRow("-300 stays") << -300.0 << 3;
        QTest::newRow("+300 stays") << 300.0 << 3;
        QTest::newRow("none stays") << 0.0 << 3;
        QTest::newRow("-301 is the next chapter") << -301.0 << 4;
        QTest::newRow("+301 is the previous chapter") << 301.0 << 2;
    }
    void swipe()
    {
        QFETCH(double, velocity);
        QFETCH(int, toChapter);
        BibleReaderState &s = open(kGen, 3);
        // The return value tells whether the swipe changed the chapter.
        QCOMPARE(s.swipe(velocity), toChapter != 3);
        QVERIFY(waitLoad(s));
        QCOMPARE(s.chapter(), toChapter);
    }

    // The sources are tried in order: the book argument, the last read chapter, then the first
    // book. A source is passed over when its book is not in the Bible's table.
    void bootstrap_data()
    {
        QTest::addColumn<QString>("history"); // "" for none
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("shownBook");
        QTest::addColumn<int>("shownChapter");
        QTest::newRow("argument") << kGen << kJohn << 3 << 16 << kJohn << 3;
        QTest::newRow("argument without chapter") << "" << kJohn << 0 << 0 << kJohn << 1;
        QTest::newRow("last read") << kJohn << "" << 0 << 0 << kJohn << 21;
        // The unknown book takes its chapter 2 with it, so the stored chapter 21 is shown, but
        // verse 7 is still jumped to.
        QTest::newRow("unknown book: last read, still the verse") << kJohn << "无此书" << 2 << 7 << kJohn << 21;
        QTest::newRow("first book") << ""
                                    << "" << 0 << 5 << kGen << 1;
        QTest::newRow("history of a book not in the table") << "无此书"
                                                            << "" << 0 << 0 << kGen << 1;
    }
    void bootstrap()
    {
        QFETCH(QString, history);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QString, shownBook);
        QFETCH(int, shownChapter);
        if (!history.isEmpty())
            runSync(AnnotationDao::upsertBibleHistory("ckjv", history, 21));
        // open() is not used here, since the jump spy has to be attached before start() as well.
        m_state = std::make_unique<BibleReaderState>();
        QSignalSpy jumps(m_state.get(), &BibleReaderState::jumpRequested);
        QSignalSpy done(m_state.get(), &BibleReaderState::loadFinished);
        m_state->start("ckjv", book, chapter, verse);
        QVERIFY(!done.isEmpty() || done.wait(10000));
        QCOMPARE(m_state->bookName(), shownBook);
        QCOMPARE(m_state->chapter(), shownChapter);
        QCOMPARE(m_state->verses()->rowCount(), int(m_state->data()->verses.size()));
        QVERIFY(m_state->verses()->rowCount() > 0);
        // Verse 0 means that no verse was asked for and gives no jump; a verse above 0 gives
        // exactly one.
        QCOMPARE(jumps.size(), verse > 0 ? 1 : 0);
        if (verse > 0)
            QCOMPARE(jumps.first().first().toInt(), verse);
        // Showing a chapter writes it to the history, so after the start the last entry is the
        // shown chapter, whatever was stored before.
        const auto last = runSync(AnnotationDao::getBibleHistory("ckjv"));
        QCOMPARE(last->bookName, shownBook);
        QCOMPARE(last->chapter, shownChapter);
    }

    void missingBibleShowsItsError()
    {
        // init() has installed this file, so it is taken away again before the page opens.
        QFile::remove(BibleDbService::filePath("ckjv"));
        BibleReaderState &s = open(kJohn, 3);
        QCOMPARE(s.status(), BibleReaderState::Status::Failed);
        QCOMPARE(s.errorText(), QStringLiteral("Exception: 圣经数据库不存在：bible-ckjv.db"));
        QCOMPARE(s.title(), QStringLiteral("加载中…"));
    }

    void historyRowPerShownChapter()
    {
        BibleReaderState &s = open(kGen, 1);
        s.nextChapter();
        QVERIFY(waitLoad(s));
        s.gotoChapter(kJohn, 3, 16);
        QVERIFY(waitLoad(s));
        QStringList shown;
        for (const BibleHistoryEntry &e : runSync(AnnotationDao::listBibleHistory("ckjv")))
            shown << e.bookName + QString::number(e.chapter);
        // The list runs from the newest entry to the oldest.
        QCOMPARE(shown, (QStringList{kJohn + "3", kGen + "2", kGen + "1"}));
    }

    void quickSwipesEndOnTheLastChapter()
    {
        // Chapter n gets a highlight in colour n, so the colour found on the page tells which
        // chapter its annotations were loaded for.
        for (int chapter = 1; chapter <= 4; ++chapter)
            runSync(AnnotationDao::addBibleHighlight("ckjv", kGen, chapter, 1, 2, chapter));
        BibleReaderState &s = open(kGen, 1);
        // Nothing is waited for between the swipes, so the second and third arrive while a load is
        // still running. The chapter number counts on from 1 to 4, and just the load of chapter 4
        // may fill the page.
        s.swipe(-500);
        s.swipe(-500);
        s.swipe(-500);
        QVERIFY(waitLoad(s));
        fence();
        QCOMPARE(s.chapter(), 4);
        QCOMPARE(s.status(), BibleReaderState::Status::Ready);
        QCOMPARE(s.data()->chapter, 4);
        QVERIFY(s.data()->verses.first().verseText.contains(QStringLiteral("第4章")));
        QCOMPARE(s.data()->highlights.size(), 1);
        QCOMPARE(s.data()->highlights.first().colorId, 4);
        QCOMPARE(s.verses()->data(s.verses()->index(0), ReaderVerseListModel::HighlightColorRole).toInt(), 4);
        QStringList shown;
        for (const BibleHistoryEntry &e : runSync(AnnotationDao::listBibleHistory("ckjv")))
            shown << QString::number(e.chapter);
        QCOMPARE(shown, (QStringList{"4", "1"})); // the overtaken chapters were never shown
    }

    void versionStaysThePages()
    {
        bf::writeBible(BibleDbService::filePath("kjv"),
                       {bf::Book{43, "John", 21, {{3, {"In the beginning a quiet lamp.", "A second line."}}}}});
        BibleReaderState &s = open(kJohn, 3);
        runSync(getIt().get<BibleDbService>().switchVersion("kjv")); // another screen switches
        s.gotoChapter(kJohn, 1);
        QVERIFY(waitLoad(s));
        QCOMPARE(s.status(), BibleReaderState::Status::Ready);
        // The fixture's verses contain the book's name, and the other version is written with
        // English text, so finding the Chinese name shows which version was read.
        QVERIFY(s.data()->verses.first().verseText.contains(kJohn));
        // The service is registered once for the whole run, so the version is set back for the
        // cases that follow.
        runSync(getIt().get<BibleDbService>().switchVersion("ckjv"));
    }

    void linkMarksAndTheirVerses()
    {
        BibleReaderState &s = open(kJohn, 3);
        QCOMPARE(s.data()->refVerses, (QSet<int>{16, 18}));
        ReaderVerseListModel *m = s.verses();
        // Rows count from 0 and verses from 1: row 15 is verse 16, which has a reference, and row
        // 16 is verse 17, which has none.
        QVERIFY(m->data(m->index(15), ReaderVerseListModel::HasRefRole).toBool());
        QVERIFY(!m->data(m->index(16), ReaderVerseListModel::HasRefRole).toBool());
        QSignalSpy related(&s, &BibleReaderState::relatedSermonsRequested);
        QSignalSpy snacks(&s, &BibleReaderState::snackRequested);
        s.openRelatedSermonsFor(16);
        QVERIFY(waitFor(related));
        QCOMPARE(related.first().first().toLongLong(), bf::verseId(43, 3, 16));
        // Chapter 3 has 20 verses, so no record is found for verse 99 and a message comes instead
        // of the request to open sermons.
        s.openRelatedSermonsFor(99);
        QVERIFY(waitFor(snacks));
        QCOMPARE(snacks.first().at(0).toString(), QStringLiteral("未找到经节记录"));
        QCOMPARE(snacks.first().at(1).toInt(), 1000);
    }

    // Sizes run from 14 to 30, with 18 when nothing is stored. The clamp is applied before the
    // step: a stored 44 is shown as 30, and one step down gives 29.
    void fontSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("after");
        // An invalid QVariant stands for a preference that was not written.
        QTest::newRow("absent") << QVariant() << 1 << 18.0 << 19.0;
        QTest::newRow("at the top") << QVariant(30.0) << 1 << 30.0 << 30.0;
        QTest::newRow("at the bottom") << QVariant(14.0) << -1 << 14.0 << 14.0;
        QTest::newRow("too large is clamped when read") << QVariant(44.0) << -1 << 30.0 << 29.0;
        QTest::newRow("too small is clamped when read") << QVariant(3.0) << 1 << 14.0 << 15.0;
    }
    void fontSize()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, step);
        QFETCH(double, shown);
        QFETCH(double, after);
        if (stored.isValid())
            Preferences::instance().setDouble(PrefKey::readBibleFontSize, stored.toDouble());
        BibleReaderState &s = open(kJohn, 3);
        QCOMPARE(s.fontSize(), shown);
        QCOMPARE(s.verses()->fontSize(), shown);
        s.adjustFontSize(step);
        QCOMPARE(s.fontSize(), after);
        // The new size is also stored, even where the limit leaves it unchanged.
        QCOMPARE(Preferences::instance().getDouble(PrefKey::readBibleFontSize), std::optional<double>(after));
    }

    // ---- selection and annotations

    void highlightSplit_data()
    {
        // One stored highlight covers verses 1 to 10 in colour 2, and verses 4 to 6 are then
        // selected. Painting leaves 1-3 and 7-10 in the old colour around the new 4-6; colour 0
        // clears, so the middle piece is missing.
        QTest::addColumn<int>("colorId");
        QTest::addColumn<QList<Span>>("expected");
        QTest::newRow("paint") << 5 << QList<Span>{{1, 3, 2}, {4, 6, 5}, {7, 10, 2}};
        QTest::newRow("clear") << 0 << QList<Span>{{1, 3, 2}, {7, 10, 2}};
    }
    void highlightSplit()
    {
        QFETCH(int, colorId);
        QFETCH(QList<Span>, expected);
        runSync(AnnotationDao::addBibleHighlight("ckjv", kJohn, 3, 1, 10, 2));
        BibleReaderState &s = open(kJohn, 3);
        QSignalSpy reloaded(&s, &BibleReaderState::annotationsReloaded);
        // The later verse is tapped first, to show that the ends are put in order.
        s.tapVerse(6);
        s.tapVerse(4);
        QCOMPARE(s.normalizedSelection(), std::make_pair(4, 6));
        QVERIFY(s.isInSelection(5));
        s.applyHighlightColor(colorId);
        QVERIFY(waitFor(reloaded));
        QCOMPARE(storedHighlights(kJohn, 3), expected);
        QVERIFY(!s.hasSelection());
        QVERIFY(!s.applyingHighlight());
        ReaderVerseListModel *m = s.verses();
        // Row 4 is verse 5, inside the selection, and row 6 is verse 7, just outside it. For the
        // clearing row the role has to give 0, the value for no highlight.
        QCOMPARE(m->data(m->index(4), ReaderVerseListModel::HighlightColorRole).toInt(), colorId);
        QCOMPARE(m->data(m->index(6), ReaderVerseListModel::HighlightColorRole).toInt(), 2);
    }

    // The old highlight on verse 5 lies wholly inside the selection 4-6, so nothing of it remains
    // on either side and a single row is left.
    void highlightInsideSelectionGoes()
    {
        runSync(AnnotationDao::addBibleHighlight("ckjv", kJohn, 3, 5, 5, 3));
        BibleReaderState &s = open(kJohn, 3);
        QSignalSpy reloaded(&s, &BibleReaderState::annotationsReloaded);
        s.tapVerse(4);
        s.tapVerse(6);
        s.applyHighlightColor(1);
        QVERIFY(waitFor(reloaded));
        QCOMPARE(storedHighlights(kJohn, 3), (QList<Span>{{4, 6, 1}}));
    }

    void failingStoreLeavesTheHighlights()
    {
        runSync(AnnotationDao::addBibleHighlight("ckjv", kJohn, 3, 1, 10, 2));
        // The trigger is created after the highlight above, whose own insert it would otherwise
        // refuse. It stops inserts but not deletes, so the surviving row 1-10 shows that a failed
        // change leaves the old highlight in place.
        userDbExec("CREATE TRIGGER refuse BEFORE INSERT ON bible_highlights "
                   "BEGIN SELECT RAISE(ABORT, 'the store refused'); END");
        BibleReaderState &s = open(kJohn, 3);
        QSignalSpy reloaded(&s, &BibleReaderState::annotationsReloaded);
        QSignalSpy snacks(&s, &BibleReaderState::snackRequested);
        s.tapVerse(4);
        s.tapVerse(6);
        s.applyHighlightColor(5);
        QVERIFY(waitFor(snacks));
        QVERIFY(snacks.first().first().toString().contains("the store refused"));
        QCOMPARE(storedHighlights(kJohn, 3), (QList<Span>{{1, 10, 2}}));
        QVERIFY(!s.applyingHighlight());
        // The selection has to outlive the failure, because the second attempt below applies the
        // colour without tapping again.
        QVERIFY(s.hasSelection());
        // The guard is clear: the next tap is taken.
        userDbExec("DROP TRIGGER refuse");
        s.applyHighlightColor(5);
        QVERIFY(waitFor(reloaded));
        QCOMPARE(storedHighlights(kJohn, 3), (QList<Span>{{1, 3, 2}, {4, 6, 5}, {7, 10, 2}}));
    }

    // A single verse is copied on one line behind its reference. A range gets a heading line and
    // then a line for each verse with its number; its taps come in reverse order, yet the text
    // runs from 16 to 17.
    void copy_data()
    {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QString>("expected");
        const auto text = [](int v) { return bf::verses(kJohn, 3, 20).at(v - 1); };
        QTest::newRow("one verse") << QList<int>{16} << kJohn + " 3:16 " + text(16);
        QTest::newRow("two verses") << QList<int>{17, 16} << kJohn + " 3:16-17\n16 " + text(16) + "\n17 " + text(17);
    }
    void copy()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QString, expected);
        // A highlighted verse is drawn with pads; the copy never has them.
        runSync(AnnotationDao::addBibleHighlight("ckjv", kJohn, 3, 16, 17, 3));
        BibleReaderState &s = open(kJohn, 3);
        QVERIFY(s.verses()->richText(15).contains(ReaderVerseListModel::kHighlightPad));
        // Both pads are still there once the rich text is laid out.
        QTextDocument shown;
        shown.setHtml(s.verses()->richText(15));
        const QString pad = ReaderVerseListModel::kHighlightPad;
        // Row 15 is verse 16: its number and a blank stand before the first pad, so the pads
        // enclose just the verse text.
        QCOMPARE(shown.toPlainText(), "16 " + pad + bf::verses(kJohn, 3, 20).at(15) + pad);
        for (int v : taps)
            s.tapVerse(v);
        QSignalSpy snacks(&s, &BibleReaderState::snackRequested);
        s.copySelectedText();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(!s.hasSelection());
        QCOMPARE(snacks.size(), 1);
        QCOMPARE(snacks.first().at(0).toString(), QStringLiteral("所选经文已复制"));
    }

    // One tap toggles the verse's bookmark. A second tap makes a range, even when it hits the same
    // verse, and a range just adds: with 5 already marked, tapping 5 once removes it, while
    // tapping it twice keeps it.
    void bookmarks_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<bool>("startMarked");
        QTest::addColumn<QList<qint64>>("after");
        QTest::newRow("one verse adds") << QList<int>{} << QList<int>{5} << false << QList<qint64>{5};
        QTest::newRow("a bookmarked verse is removed") << QList<int>{5} << QList<int>{5} << true << QList<qint64>{};
        QTest::newRow("5 then 5 only adds") << QList<int>{} << QList<int>{5, 5} << false << QList<qint64>{5};
        QTest::newRow("5 then 5 keeps a bookmark") << QList<int>{5} << QList<int>{5, 5} << true << QList<qint64>{5};
        QTest::newRow("a range adds every verse")
            << QList<int>{4} << QList<int>{4, 6} << true << QList<qint64>{4, 5, 6};
    }
    void bookmarks()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, taps);
        QFETCH(bool, startMarked);
        QFETCH(QList<qint64>, after);
        for (int v : before)
            runSync(AnnotationDao::addBibleBookmark("ckjv", kJohn, 3, v, "x"));
        BibleReaderState &s = open(kJohn, 3);
        QSignalSpy reloaded(&s, &BibleReaderState::annotationsReloaded);
        for (int v : taps)
            s.tapVerse(v);
        QCOMPARE(s.startBookmarked(), startMarked);
        s.toggleSelectedBookmark();
        QVERIFY(waitFor(reloaded));
        QCOMPARE(bookmarkedVerses(kJohn, 3), after);
        QVERIFY(!s.hasSelection());
        ReaderVerseListModel *m = s.verses();
        QCOMPARE(m->data(m->index(4), ReaderVerseListModel::BookmarkedRole).toBool(), after.contains(5));
        const auto marks = runSync(AnnotationDao::getBibleBookmarks("ckjv", kJohn, 3));
        // Bookmarks set up by the case carry the title x and are left out; the new ones must be
        // titled with their place, such as chapter 3 and verse 5 as 3:5 after the book's name.
        for (const BibleBookmark &b : marks)
            if (!before.contains(int(b.verse)))
                QCOMPARE(b.title, kJohn + " 3:" + QString::number(b.verse));
    }

    void selectionClearsOnChapterChange()
    {
        BibleReaderState &s = open(kJohn, 3);
        s.tapVerse(2);
        QVERIFY(s.hasSelection());
        s.nextChapter();
        // Checked before the load is waited for: the selection ends with the step itself, so it
        // cannot be applied to verses of the next chapter.
        QVERIFY(!s.hasSelection());
        QVERIFY(waitLoad(s));
    }

    void verseTextIsEscaped()
    {
        // This replaces the Bible installed by init(). The verses are shown as rich text, so
        // markup inside one has to come out as letters and not as formatting or an image.
        bf::writeBible(BibleDbService::filePath("ckjv"), {bf::Book{1, kGen, 1, {{1, {"<b>粗</b> & <img src=x>"}}}}});
        BibleReaderState &s = open(kGen, 1);
        const QString html = s.verses()->richText(0);
        QVERIFY(html.contains("&lt;b&gt;"));
        QVERIFY(!html.contains("<img"));
    }
};

QTEST_MAIN(TestBibleReader)
#include "tst_bible_reader.moc"
