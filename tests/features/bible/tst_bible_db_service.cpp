/*
 * Runs the Bible database service against real SQLite files and a local fake web host, with no
 * user interface. The address stored in Preferences decides the file name of a version, so tests
 * store an address where they need one, write a fixture database to BibleDbService::filePath and
 * read it back through the service. The re-download tests then replace that file over HTTP and
 * check that a good file takes effect at once while a bad one leaves the old Bible readable. The
 * service comes from the shared locator, so init and cleanup must give each test a new home and no
 * open connections.
 */
#include <QtTest>

#include "common/service_locator.h"
#include "bible_fixture.h"
#include "common/pref_keys.h"
#include "db_helpers/content_files.h"
#include "fake_service.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

#include <sqlite3.h>

using namespace orv;
using orv::test::runSync;
namespace fx = orv::test::bible_fixture;

namespace {

// Flattens a chapter to verse:start pairs, so one string comparison covers verse order, verse
// count and timing together. Two verses starting at 0 and 900 ms give "1:0,2:900"; a chapter
// without verses gives an empty string, which the missing-chapter rows expect.
QString startsOf(const BibleChapter &c)
{
    QStringList parts;
    for (const BibleVerse &v : c.verses)
        parts << QStringLiteral("%1:%2").arg(v.verse).arg(v.startMs);
    return parts.join(u',');
}

// Builds the expected string in the same format as startsOf, from the fixture's own start times.
// It fits the timed chapters because they have six verses with the same starts, whatever format
// their timestamps are stored in.
QString timed()
{
    QStringList parts;
    for (int v = 1; v <= 6; ++v)
        parts << QStringLiteral("%1:%2").arg(v).arg(fx::verseStartMs(v));
    return parts.join(u',');
}

// Six verses with no timing: a verse whose start is unknown is reported as 0, not left out.
const QString kUntimed = QStringLiteral("1:0,2:0,3:0,4:0,5:0,6:0");

} // namespace

// Qt Test pairs a test with the function of the same name ending in _data and runs it once per
// row, with init and cleanup around every row. State therefore does not carry over from one row to
// the next through the home.
class TestBibleDbService : public QObject
{
    Q_OBJECT
private slots:
    // The new home must exist before Preferences is reset, so that settings used by the test
    // belong to this home and not to the previous one. The assignment builds the new TestHome
    // first and then destroys the old one.
    void init()
    {
        BibleDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    // Waits until the connections are closed while the home is still in place. The next init
    // replaces m_home, and a connection left open would still point at a file of the old home.
    void cleanup() { runSync(SqliteDatabase::closeAll()); }

    // The name is the last path segment of the stored address, without its query and with its
    // letter case kept. With no address it is built from the version key.
    void fileNameFollowsTheStoredAddress_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no address ckjv") << "ckjv"
                                         << ""
                                         << "bible-ckjv.db";
        QTest::newRow("no address kjv") << "kjv"
                                        << ""
                                        << "bible-kjv.db";
        QTest::newRow("last segment") << "kjv"
                                      << "http://h/files/kjv-2024.db"
                                      << "kjv-2024.db";
        QTest::newRow("upper-case ending kept") << "ckjv"
                                                << "http://h/a/CKJV.DB"
                                                << "CKJV.DB";
        // A query is dropped when naming the file, yet the same kind of address is refused for a
        // re-download, as redownloadNeedsAUsableAddress shows. The two rules are separate and must
        // not be merged.
        QTest::newRow("query after .db") << "ckjv"
                                         << "http://h/a/x.db?v=2"
                                         << "x.db";
        // An unknown version falls back to the ckjv file instead of producing a name from the key,
        // so "esv" does not lead to bible-esv.db.
        QTest::newRow("unknown key uses ckjv") << "esv"
                                               << ""
                                               << "bible-ckjv.db";
    }
    void fileNameFollowsTheStoredAddress()
    {
        QFETCH(QString, version);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        Preferences::instance().setString(PrefKey::bibleUrl(version), address);
        QCOMPARE(BibleDbService::fileName(version), expected);
        // The full path must end in the same name. Other tests write fixtures to filePath, and the
        // service has to look for the file there.
        QCOMPARE(QFileInfo(BibleDbService::filePath(version)).fileName(), expected);
    }

    void readsBooksVersesAndAudioRows()
    {
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://audio");
        auto &s = getIt().get<BibleDbService>();
        runSync(s.switchVersion("ckjv"));

        QStringList names;
        for (const SqlRow &r : runSync(s.getBooks()))
            names << r["book_name"].toString();
        QCOMPARE(names, (QStringList{"创世记", "诗篇", "约翰福音", "启示录"}));

        QCOMPARE(runSync(s.getVerseCount("诗篇", 23)), 6);
        // An absent chapter counts as 0 verses. The lookups below that return a single value
        // answer with an empty optional instead, so callers must handle both styles.
        QCOMPARE(runSync(s.getVerseCount("诗篇", 99)), 0);
        const QList<BibleVerse> verses = runSync(s.getVerses("诗篇", 23));
        QCOMPARE(verses.size(), 6);
        QCOMPARE(verses.first().verseText, QString("耶和华是我的牧者，我必不致缺乏。"));
        // getVerses leaves the start time at 0 even for Psalm 23, which has timestamps.
        // loadChapter is the call that joins text and timing.
        QCOMPARE(verses.first().startMs, 0);
        QCOMPARE(runSync(s.getBookNumber("约翰福音")), std::optional<qint64>(43));
        QCOMPARE(runSync(s.getBookNumber("Nobody")), std::nullopt);
        // A verse id packs book, chapter and verse: 19 * 1000000 + 23 * 1000 + 1 = 19023001. Three
        // digits are kept for the chapter and three for the verse.
        QCOMPARE(runSync(s.getVerseId("诗篇", 23, 1)), std::optional<qint64>(19023001));
        QCOMPARE(runSync(s.getVerseId("诗篇", 23, 99)), std::nullopt);

        QList<int> chapters;
        for (const SqlRow &r : runSync(s.getAudioChapters("约翰福音")))
            chapters << r["chapter"].toInt();
        QCOMPARE(chapters, (QList<int>{1, 2, 3}));
        QVERIFY(runSync(s.getAudioChapters("Nobody")).isEmpty());
        const auto row = runSync(s.getAudioInfo("诗篇", 23));
        QVERIFY(row);
        QCOMPARE(row->value("audio_url").toString(), QString("http://audio/bible/ckjv/19023.wav"));
        // Here the chapter has no row at all. A row with an empty address is a different case,
        // covered by Psalm 24 in loadsChaptersWithTheirTiming.
        QCOMPARE(runSync(s.getAudioInfo("诗篇", 99)), std::nullopt);
    }

    // The rows go through the timestamp formats the loader accepts: objects, plain numbers, a
    // wrapped list, LRC text and fields stored as text. They must all end in the same six starts,
    // so a new format belongs here as a new row.
    void loadsChaptersWithTheirTiming_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<bool>("hasAudio");
        QTest::addColumn<QString>("starts");
        QTest::newRow("objects") << "创世记" << 1 << true << timed();
        QTest::newRow("numbers") << "创世记" << 2 << true << timed();
        // Without an audio row the verses are still loaded, with start 0, so the text can be read
        // when there is no recording.
        QTest::newRow("no audio row") << "创世记" << 3 << false << kUntimed;
        QTest::newRow("wrapped list") << "诗篇" << 22 << true << timed();
        QTest::newRow("lrc") << "诗篇" << 23 << true << timed();
        // Audio and timing are independent. An empty address turns hasAudio off, but the
        // timestamps of that row are still parsed.
        QTest::newRow("empty address, still timed") << "诗篇" << 24 << false << timed();
        QTest::newRow("text fields") << "约翰福音" << 1 << true << timed();
        // A chapter or book that is not found is no error: the result has no verses and no audio.
        QTest::newRow("missing chapter") << "约翰福音" << 9 << false << "";
        QTest::newRow("missing book") << "Nobody" << 1 << false << "";
    }
    void loadsChaptersWithTheirTiming()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(bool, hasAudio);
        QFETCH(QString, starts);
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://audio");
        // The version is passed explicitly, so no switchVersion call is needed before this read.
        const BibleChapter c = runSync(getIt().get<BibleDbService>().loadChapter(book, chapter, "ckjv"));
        // The requested number comes back even when nothing was found, for example 9 for the
        // missing chapter of John, so the caller can still tell which request the empty result
        // answers.
        QCOMPARE(c.number, chapter);
        QCOMPARE(c.hasAudio, hasAudio);
        QCOMPARE(startsOf(c), starts);
    }

    // Follows one version from absent to present. The failed open must not be cached, or the file
    // arriving later would stay invisible until a restart.
    void missingFileIsAReadableErrorAndNotRemembered()
    {
        auto &s = getIt().get<BibleDbService>();
        // A try block is used instead of the throwing macro because the kind and the message are
        // both checked, and the message has to name the expected file.
        try {
            runSync(s.switchVersion("kjv"));
            QFAIL("opened a missing file");
        } catch (const BibleDbError &e) {
            QCOMPARE(e.kind(), BibleDbError::Kind::Missing);
            QCOMPARE(e.message(), QString("圣经数据库不存在：bible-kjv.db"));
        }
        // SQLite creates an absent file when opened with its default flags. An empty file left
        // here would make the version look installed, and later calls would fail for another
        // reason than Missing.
        QVERIFY(!QFile::exists(BibleDbService::filePath("kjv"))); // never created
        // The switch itself holds although it threw: kjv is now the current version, so getBooks
        // below, which names no version, fails on the same absent file.
        QCOMPARE(s.version(), QString("kjv"));
        QVERIFY_THROWS_EXCEPTION(BibleDbError, runSync(s.getBooks()));

        // The file arrives: the next call finds it.
        fx::writeDatabase(BibleDbService::filePath("kjv"), "kjv", "http://audio");
        // There is no second switchVersion here. The service looks for the file again on this call
        // because the earlier failure was not kept.
        QCOMPARE(runSync(s.getBooks()).first()["book_name"].toString(), QString("Genesis"));
    }

    // A file that exists but is not a database gives SqlError, not the BibleDbError used for an
    // absent file. As with an absent file, the failure lasts only until a readable file takes its
    // place.
    void unreadableFileFailsUntilReplaced()
    {
        const QString path = BibleDbService::filePath("ckjv");
        {
            // The inner scope closes the file, which flushes the 4096 bytes to disk before the
            // service tries to read them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(getIt().get<BibleDbService>().getBooks("ckjv")));
        fx::writeDatabase(path, "ckjv", "http://audio");
        QCOMPARE(runSync(getIt().get<BibleDbService>().getBooks("ckjv")).size(), 4);
    }

    // Connections belong to a version, not to the current selection. If switchVersion closed the
    // previous one, a screen still holding it would fail in the middle of a query.
    void eachVersionKeepsItsOwnConnection()
    {
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://audio");
        fx::writeDatabase(BibleDbService::filePath("kjv"), "kjv", "http://audio");
        auto &s = getIt().get<BibleDbService>();
        runSync(s.switchVersion("ckjv"));
        // database() gives the connection of the version that is current at this moment; the
        // variable keeps using ckjv after the switch to kjv.
        auto zh = runSync(s.database());
        runSync(s.switchVersion("kjv"));
        QCOMPARE(s.version(), QString("kjv"));
        // The Chinese connection another screen holds is still usable.
        QCOMPARE(runSync(zh->query("SELECT COUNT(*) AS c FROM bible_books"))[0]["c"].toInt(), 4);
        QCOMPARE(runSync(s.loadChapter("Psalms", 23)).verses.first().verseText,
                 QString("The LORD is my shepherd; I shall not want."));
        // Naming a version reads that database while another one is current, so a caller does not
        // have to switch and switch back.
        QCOMPARE(runSync(s.loadChapter("诗篇", 23, "ckjv")).verses.size(), 6);
        QVERIFY(s.dbExists("kjv"));
    }

    // getVerseTexts takes single verses but answers with whole chapters, in a map keyed by book,
    // chapter and verse joined with bars, such as "Psalms|23|1".
    void versesTextsOfTwoBooks()
    {
        fx::writeDatabase(BibleDbService::filePath("kjv"), "kjv", "http://audio");
        auto &s = getIt().get<BibleDbService>();
        QVERIFY(runSync(s.getVerseTexts("kjv", {})).isEmpty());
        const auto texts = runSync(s.getVerseTexts("kjv", {{"John", 3, 16}, {"Psalms", 23, 1}, {"John", 1, 1}}));
        // Three different chapters with six verses each give 3 * 6 = 18 entries. John 3:16 is
        // asked for but the fixture's John 3 ends at verse 6, so a key that was requested may be
        // absent from the result.
        QCOMPARE(texts.size(), 18); // every verse of John 1, John 3 and Psalms 23
        QCOMPARE(texts.value("Psalms|23|1"), QString("The LORD is my shepherd; I shall not want."));
        QCOMPARE(texts.value("John|3|6"), fx::verseText("kjv", 43, 3, 6));
        // Here an absent file means an empty map and no exception, unlike getBooks. Callers cannot
        // tell it from a chapter that has no text.
        QVERIFY(runSync(s.getVerseTexts("ckjv", {{"John", 3, 16}})).isEmpty()); // file missing
    }

    // Starts with both versions installed, ckjv current and the old kjv file already open. The
    // re-download has to replace a file in use, drop its connection and make kjv current.
    void redownloadReplacesTheFileAndReportsProgress()
    {
        test::FakeService host;
        // The last segment equals the default file name. The stored address decides filePath, so
        // with another name here the fixture written below and the downloaded file would be
        // checked under that name.
        const QString remote = "/content/bible-kjv.db";
        host.addFile(remote, fx::databaseBytes("kjv", "http://new"));
        Preferences::instance().setString("kjvBibleUrl", host.baseUrl().toString() + remote);
        fx::writeDatabase(BibleDbService::filePath("kjv"), "kjv", "http://old");
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://old");
        auto &s = getIt().get<BibleDbService>();
        runSync(s.switchVersion("ckjv"));
        // This read opens the old kjv file on purpose. Without it the test would not notice a
        // connection that survives the replacement and keeps serving old rows.
        QCOMPARE(runSync(s.getAudioInfo("Psalms", 23, "kjv"))->value("audio_url").toString(),
                 QString("http://old/bible/kjv/19023.wav"));

        // The spies have to be connected before the download starts, because the start is itself
        // one of the counted signals.
        QSignalSpy replaced(&s, &BibleDbService::databaseReplaced);
        QSignalSpy running(&s, &BibleDbService::downloadingChanged);
        QList<double> progress;
        runSync(s.redownload("kjv", [&progress](double p) { progress << p; }));
        QCOMPARE(s.version(), QString("kjv"));
        QVERIFY(!progress.isEmpty());
        // Progress is a fraction from 0 to 1, and the last report must be exactly 1.0 so that a
        // progress bar ends full.
        QCOMPARE(progress.last(), 1.0);
        for (double p : progress)
            QVERIFY(p >= 0 && p <= 1);
        QCOMPARE(replaced.count(), 1);
        // Two changes: one when the download begins and one when it ends.
        QCOMPARE(running.count(), 2);
        QVERIFY(!s.isDownloading("kjv"));
        // No version is named, so this proves two things at once: kjv is current, and its
        // connection reads the new file, since the address now starts with the new host.
        QCOMPARE(runSync(s.getAudioInfo("Psalms", 23))->value("audio_url").toString(),
                 QString("http://new/bible/kjv/19023.wav"));
        // Neither pattern of temporary file may be left beside the Bible after a success.
        QCOMPARE(QDir(QFileInfo(BibleDbService::filePath("kjv")).path())
                     .entryList({"*.downloading", "*-download*"}, QDir::Files),
                 QStringList());
    }

    // The rows fail at different stages: the first two in the transfer, the others after a
    // complete download, because of what the file contains. An empty "served" value means that the
    // proper fixture Bible is sent, so only the fault can make that row fail.
    void failedRedownloadKeepsTheOldBible_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("served");
        QTest::newRow("cut body") << int(test::FakeService::Fault::CutBody) << QByteArray();
        QTest::newRow("not found") << int(test::FakeService::Fault::NotFound) << QByteArray();
        QTest::newRow("not a database") << int(test::FakeService::Fault::None) << QByteArray(20000, 'z');
        // A well-formed SQLite file passes any test of the file header, so the check has to look
        // for the Bible tables.
        QTest::newRow("a database but no Bible")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE sermons(id INTEGER, title TEXT)", "INSERT INTO sermons VALUES(1, 'x')"});
        // The tables are there, but bible_verses has no verse_text column. Looking for table names
        // alone would accept this file, and reading a chapter would fail later.
        QTest::newRow("a Bible without verse texts")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, "
                                "total_chapters INTEGER)",
                                "INSERT INTO bible_books VALUES(1, 'Genesis', 50)",
                                "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, "
                                "chapter INTEGER, verse INTEGER)",
                                "CREATE TABLE bible_audio_timestamps(book_number INTEGER, "
                                "chapter INTEGER, audio_url TEXT, timestamps TEXT)"});
        // A view of a named object passes a read of its columns; an endless recursive one spun
        // a worker for ever.
        QTest::newRow("verses an endless recursive view")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, "
                                "total_chapters INTEGER)",
                                "INSERT INTO bible_books VALUES(1, 'Genesis', 50)",
                                "CREATE VIEW bible_verses AS WITH RECURSIVE r(id, book_name, chapter, verse, "
                                "verse_text) AS (SELECT 1, 'Genesis', 1, 1, 'x' UNION ALL SELECT id + 1, "
                                "book_name, chapter, verse + 1, verse_text FROM r) SELECT * FROM r ORDER BY id DESC",
                                "CREATE TABLE bible_audio_timestamps(book_number INTEGER, "
                                "chapter INTEGER, audio_url TEXT, timestamps TEXT)"});
        // The view answers a SELECT with a proper Genesis row, just as a table would. The file
        // must still be refused, so the kind of the schema object counts and not just its columns.
        QTest::newRow("books a view over a table")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE b(book_number INTEGER, book_name TEXT, total_chapters INTEGER)",
                                "INSERT INTO b VALUES(1, 'Genesis', 50)", "CREATE VIEW bible_books AS SELECT * FROM b",
                                "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, "
                                "chapter INTEGER, verse INTEGER, verse_text TEXT)",
                                "CREATE TABLE bible_audio_timestamps(book_number INTEGER, "
                                "chapter INTEGER, audio_url TEXT, timestamps TEXT)"});
        // A file of a few KB whose verse text is computed on every read: 40 MB each.
        QTest::newRow("verse text a generated column")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, "
                                "total_chapters INTEGER)",
                                "INSERT INTO bible_books VALUES(1, 'Genesis', 50)",
                                "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, chapter INTEGER, "
                                "verse INTEGER, verse_text TEXT AS (printf('%.*c', 40000000, 'x')) VIRTUAL)",
                                "INSERT INTO bible_verses(id, book_name, chapter, verse) VALUES(1, 'Genesis', 1, 1)",
                                "CREATE TABLE bible_audio_timestamps(book_number INTEGER, "
                                "chapter INTEGER, audio_url TEXT, timestamps TEXT)"});
        // The columns the service needs are ordinary here; the additional "pad" column is
        // computed, 1000 zero bytes written as 2000 hex digits. The row expects a refusal even
        // though no query of the Bible would name that column.
        QTest::newRow("an extra generated column")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, "
                                "total_chapters INTEGER)",
                                "INSERT INTO bible_books VALUES(1, 'Genesis', 50)",
                                "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, chapter INTEGER, "
                                "verse INTEGER, verse_text TEXT)",
                                "CREATE TABLE bible_audio_timestamps(book_number INTEGER, chapter INTEGER, "
                                "audio_url TEXT, timestamps TEXT, pad TEXT AS (hex(zeroblob(1000))) STORED)"});
        // The schema is complete but bible_books has no rows. Accepting it would replace a working
        // Bible with an empty list of books.
        QTest::newRow("a Bible without books")
            << int(test::FakeService::Fault::None)
            << fx::sqliteBytes({"CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, "
                                "total_chapters INTEGER)",
                                "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, "
                                "chapter INTEGER, verse INTEGER, verse_text TEXT)",
                                "CREATE TABLE bible_audio_timestamps(book_number INTEGER, "
                                "chapter INTEGER, audio_url TEXT, timestamps TEXT)"});
    }
    // Installs an old Bible, lets the replacement fail and checks that nothing changed: no
    // download marked as running, no temporary files, and the old rows still readable. It then
    // sends the same bytes through the start-up download.
    void failedRedownloadKeepsTheOldBible()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, served);
        test::FakeService host;
        const QString remote = "/content/bible-ckjv.db";
        // The default bytes are a valid Bible with the new host in its addresses. If a broken
        // transfer were accepted, the address checks below would show the new host instead of the
        // old one.
        QByteArray bytes = fx::databaseBytes("ckjv", "http://new");
        if (!served.isEmpty()) {
            bytes = served;
        }
        host.addFile(remote, bytes);
        host.setFault(remote, test::FakeService::Fault(fault));
        Preferences::instance().setString("ckjvBibleUrl", host.baseUrl().toString() + remote);
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://old");
        auto &s = getIt().get<BibleDbService>();
        QCOMPARE(runSync(s.getBooks("ckjv")).size(), 4); // the old file is open

        QList<double> progress;
        // The exception type depends on the stage that fails, so the test asks only for the common
        // base class.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 runSync(s.redownload("ckjv", [&progress](double p) { progress << p; })));
        QVERIFY(!s.isDownloading("ckjv"));
        // An error page is not the file: the bar does not move to full before the failure.
        if (fault == int(test::FakeService::Fault::NotFound))
            QCOMPARE(progress, QList<double>());
        const QStringList left = QDir(QFileInfo(BibleDbService::filePath("ckjv")).path())
                                     .entryList({"*.downloading", "*-download*"}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
        QCOMPARE(runSync(s.getAudioInfo("诗篇", 23, "ckjv"))->value("audio_url").toString(),
                 QString("http://old/bible/ckjv/19023.wav"));

        // The start-up download of the same address refuses the same files.
        QVERIFY(!runSync(
            downloadContentDatabase(host.baseUrl().toString() + remote, BibleDbService::defaultFileName("ckjv"))));
        // downloadContentDatabase reports a refusal with a false result and not with an exception.
        // The installed file has to survive this second path as well.
        QCOMPARE(runSync(s.getAudioInfo("诗篇", 23, "ckjv"))->value("audio_url").toString(),
                 QString("http://old/bible/ckjv/19023.wav"));
    }

    // A file already in place whose schema computes enormous values: SQLite's length bound stops
    // each value as it grows (SQLite then fails the read or hands back nothing for it) instead of
    // the read taking gigabytes.
    void anEnormousComputedValueFailsTheRead()
    {
        const QString path = BibleDbService::filePath("ckjv");
        // Starting from a complete fixture keeps the other tables and the six verses of Psalm 23,
        // so the read below really reaches the computed column.
        fx::writeDatabase(path, "ckjv", "http://audio");
        {
            // Opens the file directly with SQLite to change its schema. The table is rebuilt under
            // the same name: the old one is renamed, the four ordinary columns are copied, and
            // verse_text becomes a computed text of 40,000,000 characters.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db,
                                  "ALTER TABLE bible_verses RENAME TO v0;"
                                  "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, chapter INTEGER, "
                                  "verse INTEGER, verse_text TEXT AS (printf('%.*c', 40000000, 'x')) VIRTUAL);"
                                  "INSERT INTO bible_verses(id, book_name, chapter, verse) "
                                  "SELECT id, book_name, chapter, verse FROM v0;"
                                  "DROP TABLE v0;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            // This connection has to be closed before the service opens the file, so that the read
            // sees a finished schema and meets no second user of the file.
            sqlite3_close(db);
        }
        auto &s = getIt().get<BibleDbService>();
        // Both outcomes are accepted: an exception for the whole read, or six verses whose texts
        // stay under the limit. The text consists of the letter x, so its size in characters
        // equals its size in bytes.
        try {
            const QList<BibleVerse> verses = runSync(s.getVerses("诗篇", 23, "ckjv"));
            QCOMPARE(verses.size(), 6);
            for (const BibleVerse &v : verses)
                QVERIFY2(v.verseText.size() < SqlOpenOptions::kUntrustedMaxValueBytes,
                         qPrintable(QString::number(v.verseText.size())));
        } catch (const std::exception &) {
            // refused whole: bounded too
        }
    }

    // The path itself must end in .db and the scheme must be a web one. A query after the name, an
    // ending that belongs to the host name, and a file address all fail this rule.
    void redownloadNeedsAUsableAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("none") << "";
        QTest::newRow("not .db") << "http://127.0.0.1:9/bible.zip";
        QTest::newRow("query after .db") << "http://127.0.0.1:9/bible.db?x=1";
        QTest::newRow("host ends in .db") << "http://bible.db";
        QTest::newRow("not the web") << "file:///etc/bible.db";
    }
    void redownloadNeedsAUsableAddress()
    {
        QFETCH(QString, address);
        Preferences::instance().setString("ckjvBibleUrl", address);
        // The kind must be BadAddress, which means the address was judged before any connection
        // was tried. A network error would carry the connection's failure instead of this message.
        try {
            runSync(getIt().get<BibleDbService>().redownload("ckjv"));
            QFAIL("downloaded from an unusable address");
        } catch (const BibleDbError &e) {
            QCOMPARE(e.kind(), BibleDbError::Kind::BadAddress);
            QCOMPARE(e.message(), QString("下载地址无效，请重启 App 后重试"));
        }
    }

    // Two calls for one version share a single transfer, while each caller's progress callback is
    // still served. No Bible is installed beforehand, so this also covers a download with no old
    // file to replace.
    void aSecondRedownloadJoinsTheRunningOne()
    {
        test::FakeService host;
        const QString remote = "/content/bible-ckjv.db";
        host.addFile(remote, fx::databaseBytes("ckjv", "http://new"));
        Preferences::instance().setString("ckjvBibleUrl", host.baseUrl().toString() + remote);
        auto &s = getIt().get<BibleDbService>();
        QList<double> first, second;
        auto a = s.redownload("ckjv", [&first](double p) { first << p; });
        // The flag is already set when redownload returns, before anything is awaited. The second
        // call depends on this to find the running download.
        QVERIFY(s.isDownloading("ckjv"));
        auto b = s.redownload("ckjv", [&second](double p) { second << p; });
        runSync(std::move(a));
        runSync(std::move(b));
        // One request proves that the second call joined the first; two downloads would compete
        // for the same target file.
        QCOMPARE(host.requests().count("GET " + remote), 1);
        QCOMPARE(first.last(), 1.0);
        QCOMPARE(second.last(), 1.0);
        QCOMPARE(runSync(s.getBooks("ckjv")).size(), 4);
    }

private:
    // Keeps the home alive through cleanup; the next init replaces it, and the last one goes away
    // with the test object.
    std::unique_ptr<test::TestHome> m_home;
};

// The guiless main creates a QCoreApplication, which is enough for files, signals and network. The
// .moc include after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestBibleDbService)
#include "tst_bible_db_service.moc"
