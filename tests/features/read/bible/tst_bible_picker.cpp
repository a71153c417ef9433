/*
 * Drives the state object behind a Bible reference picker against Bible files made for the test,
 * without a user interface. A new home and Bible are set up before a case and the databases closed
 * after it, while the Bible service is registered once for the run. Loading is asynchronous, so
 * the cases wait for a signal or poll a property before they compare what is shown. They cover how
 * start arguments are corrected, how choosing a book, a chapter and a verse leads from tab to tab,
 * the column breakpoints, and the retry after a missing database.
 */
#include <QSignalSpy>
#include <QtTest>

#include "bible_reader_fixture.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible/bible_reference_picker_state.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace bf = orv::test::bible_reader_fixture;

// The reference picker's state against a real Bible database.
class TestBiblePicker : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;

    // The spy is attached before start(), so a load that ends inside that call is counted too; the
    // wait is entered just when nothing has arrived yet. False means that no load finished within
    // 10 seconds.
    static bool started(BibleReferencePickerState &p, const QString &version, const QString &book, int chapter,
                        int verse)
    {
        QSignalSpy done(&p, &BibleReferencePickerState::loadFinished);
        p.start(version, book, chapter, verse);
        return !done.isEmpty() || done.wait(10000);
    }

private slots:
    void initTestCase() { BibleDbService::registerIn(getIt()); }
    void init()
    {
        // From the second case on, the assignment destroys the old home after the new one is
        // built.
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        bf::installReaderBible();
    }
    void cleanup() { runSync(SqliteDatabase::closeAll()); }

    void startSelection_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("shownChapter");
        QTest::addColumn<int>("shownVerse");
        QTest::addColumn<int>("verseCount");
        QTest::newRow("book, chapter and verse") << "约翰福音" << 5 << 3 << 1 << 5 << 3 << 10;
        // Chapter 99 is past the 21 of this book and falls back to chapter 1, whereas verse 99 in
        // the next row is cut to the chapter's last verse, 20.
        QTest::newRow("chapter past the book") << "约翰福音" << 99 << 0 << 1 << 1 << 0 << 10;
        QTest::newRow("verse past the chapter") << "约翰福音" << 3 << 99 << 1 << 3 << 20 << 20;
        // Without a book the picker stays on tab 0 and has no verses to count.
        QTest::newRow("no book") << "" << 1 << 0 << 0 << 1 << 0 << 0;
    }
    void startSelection()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(int, tab);
        QFETCH(int, shownChapter);
        QFETCH(int, shownVerse);
        QFETCH(int, verseCount);
        BibleReferencePickerState p;
        QVERIFY(started(p, "ckjv", book, chapter, verse));
        QVERIFY(!p.loading());
        QCOMPARE(p.currentTab(), tab);
        QCOMPARE(p.selectedChapter(), shownChapter);
        QCOMPARE(p.selectedVerse(), shownVerse);
        QCOMPARE(p.verseCount(), verseCount);
        QCOMPARE(p.books(), (QStringList{"创世记", "约翰福音", "犹大书"}));
    }

    void titles()
    {
        BibleReferencePickerState p;
        QVERIFY(started(p, "ckjv", "约翰福音", 5, 3));
        QCOMPARE(p.title(), QStringLiteral("约翰福音 · 选择章节"));
        p.setCurrentTab(2);
        QCOMPARE(p.title(), QStringLiteral("约翰福音 5 章 · 选择节"));
        p.setCurrentTab(0);
        QCOMPARE(p.title(), QStringLiteral("约翰福音 · 选择书卷"));
    }

    void choosing()
    {
        BibleReferencePickerState p;
        QVERIFY(started(p, "ckjv", "约翰福音", 21, 4));
        QSignalSpy tab(&p, &BibleReferencePickerState::currentTabChanged);
        // 创世记 has a chapter 21 too: the number stays; it has no verses here, so none is marked.
        p.selectBook("创世记");
        QVERIFY(QTest::qWaitFor([&] { return p.selectedBook() == "创世记"; }));
        QCOMPARE(p.selectedChapter(), 21);
        QCOMPARE(p.verseCount(), 0);
        QCOMPARE(p.selectedVerse(), 0);
        QCOMPARE(p.totalChapters(), 50);
        p.selectChapter(2);
        QVERIFY(QTest::qWaitFor([&] { return p.currentTab() == 2; }));
        QCOMPARE(p.verseCount(), 176);
        QCOMPARE(p.selectedVerse(), 1);
        // Attached after the chapter was chosen, so the one signal counted below belongs to the
        // verse.
        QSignalSpy picked(&p, &BibleReferencePickerState::picked);
        p.selectVerse(150);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first(), (QVariantList{"创世记", 2, 150}));
        // A book without a chapter count has no chapter cells; chapter 1 is kept.
        p.selectBook("犹大书");
        QVERIFY(QTest::qWaitFor([&] { return p.selectedBook() == "犹大书"; }));
        QCOMPARE(p.totalChapters(), 0);
        QCOMPARE(p.selectedChapter(), 1);
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<double>("ratio");
        // The expected values change at 450, 750 and 1100, and the wider layout already holds at
        // the bound itself: 749 gives 3, 9 and 12 columns, 750 gives 6, 12 and 16.
        QTest::newRow("449") << 449.0 << QList<int>{2, 6, 8} << 3.4;
        QTest::newRow("450") << 450.0 << QList<int>{3, 9, 12} << 3.6;
        QTest::newRow("749") << 749.0 << QList<int>{3, 9, 12} << 3.6;
        QTest::newRow("750") << 750.0 << QList<int>{6, 12, 16} << 3.8;
        QTest::newRow("1099") << 1099.0 << QList<int>{6, 12, 16} << 3.8;
        QTest::newRow("1100") << 1100.0 << QList<int>{8, 14, 20} << 4.0;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(QList<int>, columns);
        QFETCH(double, ratio);
        for (int kind = 0; kind < 3; ++kind)
            QCOMPARE(BibleReferencePickerState::columnsFor(kind, width), columns.at(kind));
        QCOMPARE(BibleReferencePickerState::bookCellRatio(width), ratio);
    }

    void failingDatabaseShowsErrorAndRetries()
    {
        BibleReferencePickerState p;
        QVERIFY(started(p, "kjv", "John", 3, 1));
        QVERIFY(!p.loading());
        QVERIFY2(p.errorText().contains(QStringLiteral("圣经数据库不存在：")), qPrintable(p.errorText()));
        QCOMPARE(p.texts().value("retry").toString(), QStringLiteral("Retry"));
        // Just chapter 3 is written, with 4 verses, so the count of 4 below shows that retry()
        // loads again with the arguments given to start().
        bf::writeBible(BibleDbService::filePath("kjv"), {bf::Book{43, "John", 21, {{3, bf::verses("John", 3, 4)}}}});
        QSignalSpy done(&p, &BibleReferencePickerState::loadFinished);
        p.retry();
        QVERIFY(!done.isEmpty() || done.wait(10000));
        QCOMPARE(p.errorText(), QString());
        QCOMPARE(p.books(), QStringList{"John"});
        QCOMPARE(p.verseCount(), 4);
        QCOMPARE(p.title(), QStringLiteral("John · Select Chapter"));
    }
};

QTEST_MAIN(TestBiblePicker)
#include "tst_bible_picker.moc"
