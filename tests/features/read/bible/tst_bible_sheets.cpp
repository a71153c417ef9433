/*
 * Fills real databases through AnnotationDao or fixture files, opens a sheet state, waits for its
 * signal and checks the texts its row model offers. The recent sheet takes the time from a
 * replaceable clock that returns m_now, so ages can be set exactly. A load may finish before
 * start() returns, so tests look at the signal spy first and wait only if it is empty. init()
 * builds a new home with a Bible for each test, and cleanup() closes the services and databases
 * again.
 */
#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

#include "bible_reader_fixture.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible/bible_bookmarks_sheet_state.h"
#include "features/read/bible/bible_recent_sheet_state.h"
#include "features/read/bible/related_sermons_state.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/data/user_annotation_db.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace bf = orv::test::bible_reader_fixture;
namespace rf = orv::test::read_fixture;

namespace {
// Milliseconds, in 64 bits from the first constant on, because 30 * kDay is 2,592,000,000 and
// would overflow a 32-bit int.
constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Returns void because QVERIFY leaves the function with a plain return on failure; that ends this
// helper, not the calling test. The file is flushed and closed when `f` goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Collects one field from each row in model order. A row without the field adds an empty string,
// so the list is as long as the model.
QStringList titles(ReadRowsModel *m, const char *field = "title")
{
    QStringList out;
    for (const QVariantMap &r : m->rows())
        out << r.value(field).toString();
    return out;
}
} // namespace

// The bookmark, recent-reading and related-sermons sheets against real databases.
class TestBibleSheets : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    // The time the recent sheet takes as now: init() sets it to the real time, and recentRows()
    // moves it ahead.
    qint64 m_now = 0;

private slots:
    void initTestCase()
    {
        BibleDbService::registerIn(getIt());
        BibleRecentSheetState::setClock([this] { return m_now; });
    }
    // The clock's lambda captures `this`, so it is taken out before the test object is destroyed.
    void cleanupTestCase() { BibleRecentSheetState::setClock({}); }
    void init()
    {
        // cleanup() closes this service after each test, so it is registered anew here, while the
        // Bible service is registered once for the whole run.
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        bf::installReaderBible();
        m_now = QDateTime::currentMSecsSinceEpoch();
    }
    void cleanup()
    {
        // The cross references and the sermon service let go of their databases first, and
        // closeAll() then takes whatever is still open.
        runSync(CrossrefService::instance().detachAll());
        runSync(getIt().get<SermonDbService>().close());
        runSync(SqliteDatabase::closeAll());
    }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        // Ages are cut down to whole units: 59 minutes is still minutes, 60 becomes 1 hour, and 23
        // h 59 min stays at 23 hours.
        QTest::newRow("59 min") << 59 * kMinute << "ckjv"
                                << "59 分钟前";
        QTest::newRow("60 min") << 60 * kMinute << "ckjv"
                                << "1 小时前";
        QTest::newRow("23 h 59") << 23 * kHour + 59 * kMinute << "ckjv"
                                 << "23 小时前";
        QTest::newRow("24 h") << kDay << "ckjv"
                              << "1 天前";
        QTest::newRow("29 d") << 29 * kDay << "ckjv"
                              << "29 天前";
        // A time ahead of the clock gives a negative age and reads like one under a minute, not as
        // a negative number.
        QTest::newRow("future") << -5 * kMinute << "ckjv"
                                << "刚刚";
        // The LL makes the value a 64-bit integer, as the qint64 column requires; a plain int
        // would not match the column's type.
        QTest::newRow("seconds") << 59 * 1000LL << "ckjv"
                                 << "刚刚";
        QTest::newRow("future, English") << -kMinute << "kjv"
                                         << "Just";
        // The English wording keeps the plural for 1 too.
        QTest::newRow("1 min, English") << kMinute << "kjv"
                                        << "1 Minutes Ago";
        QTest::newRow("2 h, English") << 2 * kHour << "kjv"
                                      << "2 Hours Ago";
        QTest::newRow("3 d, English") << 3 * kDay << "kjv"
                                      << "3 Days Ago";
    }
    void relativeTime()
    {
        QFETCH(qint64, age);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        // The clock stands still at m_now, so the age is exact and a row on a boundary such as 60
        // minutes cannot drift over it.
        QCOMPARE(BibleRecentSheetState::relativeTime(m_now - age, version), expected);
    }

    void thirtyDaysIsADate()
    {
        // 29 days is still a relative time, and from 30 on the date is shown, in the same form for
        // both versions. The expected date is taken in local time.
        const qint64 at = m_now - 30 * kDay;
        const QString date = QDateTime::fromMSecsSinceEpoch(at).date().toString("yyyy-MM-dd");
        QCOMPARE(BibleRecentSheetState::relativeTime(at, "ckjv"), date);
        QCOMPARE(BibleRecentSheetState::relativeTime(at, "kjv"), date);
    }

    void recentRows()
    {
        runSync(AnnotationDao::upsertBibleHistory("ckjv", "创世记", 3));
        // The clock is set after the row is written, to 1 hour and 5 seconds past the real time.
        // The row's age is thus just over an hour and is cut down to "1 小时前", however long the
        // write took within reason.
        m_now = QDateTime::currentMSecsSinceEpoch() + kHour + 5000;
        BibleRecentSheetState s;
        QSignalSpy done(&s, &BibleRecentSheetState::loadFinished);
        s.start("ckjv");
        // If the load has already finished, wait() would wait for a second signal and time out, so
        // the spy is checked first.
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QCOMPARE(titles(s.rows()), QStringList{"创世记3"});
        QCOMPARE(titles(s.rows(), "subtitle"), QStringList{"CKJV · 1 小时前"});
        QCOMPARE(s.title(), QStringLiteral("最近阅读"));
    }

    void bookmarkRows()
    {
        // Three cases: a bookmark without a title, one with a title, and one on a verse for which
        // the Bible has no text.
        runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 3, 16, ""));
        QTest::qWait(2); // created times differ
        runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 3, 17, "我的一节"));
        runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 9, 1, ""));
        BibleBookmarksSheetState s;
        QSignalSpy done(&s, &BibleBookmarksSheetState::loadFinished);
        s.start("ckjv");
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QCOMPARE(s.title(), QStringLiteral("圣经书签"));
        QStringList t = titles(s.rows());
        QCOMPARE(t.size(), 3);
        QVERIFY(t.contains("约翰福音 3:16")); // no title: the reference
        QVERIFY(t.contains("我的一节"));
        const QStringList subtitles = titles(s.rows(), "subtitle");
        // The verse list counts from 0, so index 15 is verse 16.
        QVERIFY(subtitles.contains(bf::verses("约翰福音", 3, 20).at(15)));
        QVERIFY(subtitles.contains("约翰福音 9:1")); // no verse text: the reference
    }

    void bookmarkRowsWithoutBible()
    {
        // No kjv verse text is available here, so the subtitle falls back to the reference. The
        // version also switches the sheet's title to English.
        runSync(AnnotationDao::addBibleBookmark("kjv", "John", 3, 16, ""));
        BibleBookmarksSheetState s;
        QSignalSpy done(&s, &BibleBookmarksSheetState::loadFinished);
        s.start("kjv");
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QCOMPARE(s.title(), QStringLiteral("Bookmark"));
        QCOMPARE(titles(s.rows(), "subtitle"), QStringList{"John 3:16"});
    }

    void swipeDelete_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("a failed delete comes back") << true;
    }
    void swipeDelete()
    {
        QFETCH(bool, fails);
        runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 3, 16, "a"));
        BibleBookmarksSheetState s;
        QSignalSpy done(&s, &BibleBookmarksSheetState::loadFinished);
        s.start("ckjv");
        QVERIFY(!done.isEmpty() || done.wait(5000));
        if (fails) {
            // The trigger aborts each delete on the table but leaves reading alone, so the
            // deletion fails while the load after it still finds the row.
            auto db = runSync(UserAnnotationDb::instance());
            runSync(db->execute("CREATE TRIGGER keep BEFORE DELETE ON bible_bookmarks "
                                "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        }
        // Forgets the signal of the first load, so the wait below ends with the one that follows
        // the delete.
        done.clear();
        s.deleteRow(0);
        // Checked before the event loop runs again: the row leaves the model without waiting for
        // the database. Once loadFinished arrives, the model agrees with the table, which still
        // holds 1 row if the trigger stopped the delete.
        QCOMPARE(s.rows()->rowCount(), 0); // gone at once
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QCOMPARE(s.rows()->rowCount(), fails ? 1 : 0);
        QCOMPARE(s.emptyText(), QStringLiteral("暂无书签"));
    }

    // Each opening of a sheet loads afresh: a failure of one opening is gone once a later load
    // succeeds, and a reopened sheet shows its progress circle, not the rows of the last opening.
    void eachOpeningLoadsAfresh_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("bookmarks") << "bible_bookmarks";
        QTest::newRow("recent") << "bible_reading_history";
    }
    void eachOpeningLoadsAfresh()
    {
        QFETCH(QString, table);
        // Both tables get a row, so whichever sheet the test row picks has exactly one to show.
        runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 3, 16, "a"));
        runSync(AnnotationDao::upsertBibleHistory("ckjv", "约翰福音", 3));
        auto db = runSync(UserAnnotationDb::instance());
        BibleBookmarksSheetState marks;
        BibleRecentSheetState recent;
        const bool isMarks = table == QLatin1String("bible_bookmarks");
        // The two sheet classes have no common pointer type for the conditional, so one side is
        // cast to QObject. From here on the sheet is reached by property and signal name, which
        // lets the same steps serve both.
        QObject *sheet = isMarks ? static_cast<QObject *>(&marks) : &recent;
        ReadRowsModel *rows = isMarks ? marks.rows() : recent.rows();
        const auto open = [&] {
            if (isMarks)
                marks.start("ckjv");
            else
                recent.start("ckjv");
        };
        const auto loading = [&] { return sheet->property("loading").toBool(); };
        const auto error = [&] { return sheet->property("errorText").toString(); };
        QSignalSpy done(sheet, SIGNAL(loadFinished()));
        // What the sheet showed the moment it began to load: a fast worker can have the result in
        // before start() returns, so it is recorded then rather than read after.
        QStringList began;
        // loadingChanged fires at the start and at the end of a load; the check on loading() keeps
        // just the start.
        const auto record = [&] {
            if (loading())
                began << QStringLiteral("%1 rows, error '%2'").arg(rows->rowCount()).arg(error());
        };
        QObject scope; // ends the connection before what it reads
        if (isMarks)
            connect(&marks, &BibleBookmarksSheetState::loadingChanged, &scope, record);
        else
            connect(&recent, &BibleRecentSheetState::loadingChanged, &scope, record);
        // A single entry, so the comparison also requires that loading begins exactly once per
        // opening.
        const QStringList fresh{QStringLiteral("0 rows, error ''")};

        // With its table renamed the query fails, yet the row is kept, and renaming the table back
        // makes it readable again.
        runSync(db->execute(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table)));
        open();
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QVERIFY2(error().startsWith(QStringLiteral("加载失败：")), qPrintable(error()));

        runSync(db->execute(QStringLiteral("ALTER TABLE away RENAME TO %1").arg(table)));
        // Without clearing, the signal of the failed load would satisfy the next check before the
        // new load is done.
        done.clear();
        began.clear();
        open();
        QCOMPARE(began, fresh); // the progress circle, not the old failure
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QCOMPARE(error(), QString());
        QVERIFY(!loading());
        QCOMPARE(rows->rowCount(), 1);

        // This time the model already holds a row when the sheet opens, so "0 rows" shows that it
        // is emptied before loading is announced.
        done.clear();
        began.clear();
        open();
        QCOMPARE(began, fresh); // no rows of the last opening under the circle
        QVERIFY(!done.isEmpty() || done.wait(5000));
        QCOMPARE(rows->rowCount(), 1);
    }

    void relatedSermons_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("withRefs");
        QTest::addColumn<qint64>("verseId");
        QTest::addColumn<QString>("message"); // "" when the sheet opens
        QTest::addColumn<QString>("title");
        // The number in the title is the count of references the test writes for verse 3:16. Verse
        // 3:2 has none, which leads to a message instead of a sheet.
        QTest::newRow("kjv hits") << "kjv" << true << rf::verseId(3, 16) << ""
                                  << "Quote（3）";
        QTest::newRow("ckjv hits") << "ckjv" << true << rf::verseId(3, 16) << ""
                                   << "引用（3）";
        QTest::newRow("none") << "ckjv" << true << rf::verseId(3, 2) << "没有讲道引用此节经文"
                              << "";
        QTest::newRow("none, English") << "kjv" << true << rf::verseId(3, 2) << "No preaching citing this scripture"
                                       << "";
        QTest::newRow("no cross references") << "kjv" << false << rf::verseId(3, 16) << "Database not downloaded"
                                             << "";
        QTest::newRow("no cross references, Chinese")
            << "ckjv" << false << rf::verseId(3, 16) << "中文讲道数据库未下载，请到「阅读」页下载后再反查"
            << "";
    }
    void relatedSermons()
    {
        QFETCH(QString, version);
        QFETCH(bool, withRefs);
        QFETCH(qint64, verseId);
        QFETCH(QString, message);
        QFETCH(QString, title);
        writeFile(ReadDbPaths::bibleFile(version), rf::bibleBytes(version));
        // The version decides the language of the sermons: kjv looks in the English ones, ckjv in
        // the Chinese ones.
        const bool en = version == "kjv";
        rf::writeMessageDatabase(ReadDbPaths::sermonFile(en ? "en" : "zh"), en ? rf::enMessages() : rf::zhMessages(),
                                 rf::Tokenizer::None);
        const qint64 first = en ? 101 : 1;
        // The three references lead to ids 101, 102 and 104 in English, or 1, 2 and 4 in Chinese.
        // When withRefs is false the file is not written at all, which gives a different message
        // from a verse without references.
        if (withRefs)
            writeFile(ReadDbPaths::crossrefsFile(), rf::crossrefsBytes({{rf::verseId(3, 16), first},
                                                                        {rf::verseId(3, 16), first + 1},
                                                                        {rf::verseId(3, 16), first + 3}}));
        RelatedSermonsState s;
        // The spies are attached before open(), so the switch to busy is counted too; on and off
        // make the 2 expected below.
        QSignalSpy busy(&s, &RelatedSermonsState::busyChanged);
        QSignalSpy messages(&s, &RelatedSermonsState::messageRequested);
        QSignalSpy sheet(&s, &RelatedSermonsState::sheetRequested);
        s.open(version, verseId);
        // open() returns with the work still under way, and qWaitFor() keeps the event loop
        // running until it ends.
        QVERIFY(s.busy());
        QVERIFY(QTest::qWaitFor([&] { return !s.busy(); }, 10000));
        QCOMPARE(busy.size(), 2);
        QCOMPARE(s.lang(), QString(en ? "en" : "zh"));
        // A lookup ends either in one message or in one sheet request, never both in these rows.
        // After a message there are no rows to look at, so the test stops here.
        if (!message.isEmpty()) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().first().toString(), message);
            QCOMPARE(sheet.size(), 0);
            return;
        }
        QCOMPARE(sheet.size(), 1);
        QCOMPARE(s.title(), title);
        const QVariantMap target = s.target(0);
        QCOMPARE(target.value("lang").toString(), QString(en ? "en" : "zh"));
        QVERIFY(!target.value("dateCode").toString().isEmpty());
        QVERIFY(s.rows()->get(0).value("heading").toString().contains(" # "));
    }

    void headingsKeepTheTitlesAsTheyStand()
    {
        writeFile(ReadDbPaths::bibleFile("ckjv"), rf::bibleBytes("ckjv"));
        rf::MessageDb db;
        // The title holds place markers on purpose. If the heading were built with chained arg()
        // calls, a later call would replace the "%1" inside the title, giving "Grace %2 and 2".
        // The reference to id 2 leads to the second paragraph, hence "# 2".
        db.sermons = {{1, "650101", "Grace %2 and %1", "1965-01-01", "650101", "", {"first", "second"}}};
        rf::writeMessageDatabase(ReadDbPaths::sermonFile("zh"), db, rf::Tokenizer::None);
        writeFile(ReadDbPaths::crossrefsFile(), rf::crossrefsBytes({{rf::verseId(3, 16), 2}}));
        RelatedSermonsState s;
        s.open("ckjv", rf::verseId(3, 16));
        QVERIFY(QTest::qWaitFor([&] { return !s.busy(); }, 10000));
        QCOMPARE(s.rows()->get(0).value("heading").toString(), QString("650101 Grace %2 and %1 # 2"));
    }

    void blockTextIsCleaned()
    {
        // Outer white space goes, and the three line breaks between A and B become one blank.
        QCOMPARE(RelatedSermonsState::cleanBlockText("\n\nA\n\n\nB\n"), QStringLiteral("A B"));
        // A single line break is kept, as between "one" and "two". The breaks after "two", with
        // just a blank between them, become one blank, and the blanks on either side stay: 1 + 1 +
        // 1 = 3 before "three".
        QCOMPARE(RelatedSermonsState::cleanBlockText("  one\ntwo \n \n three  "), QStringLiteral("one\ntwo   three"));
    }
};

QTEST_MAIN(TestBibleSheets)
#include "tst_bible_sheets.moc"
