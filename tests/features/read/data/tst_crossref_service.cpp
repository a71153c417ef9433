/*
 * Runs the cross-reference lookups in both directions, verse to sermon blocks and sermon block to
 * verses, on small SQLite files written for the test. A test installs the files, waits for service
 * calls through runSync, then reads from SQLite itself which files the connection has attached.
 * The services and open connections outlive a single test, so cleanup detaches and closes them
 * before the next test gets a new home. Further tests leave out one file and check which calls
 * answer empty, which fail, and that no file appears in its place.
 */
#include <QtTest>

#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "task_failure.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
using orv::test::failureOf;
namespace rf = orv::test::read_fixture;

namespace {

// QVERIFY returns only from this helper: after a failed open the calling test goes on, though it
// is already marked as failed. The destructor of f closes the file, so the bytes are written out
// before a service opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// schema → file name attached to the connection of that path (none when it is not open).
QMap<QString, QString> attached(const QString &path)
{
    QMap<QString, QString> out;
    // Looks up a connection instead of opening one, so the check does not change what it measures.
    const auto db = SqliteDatabase::openedAt(path);
    if (!db)
        return out;
    // SQLite gives one row per schema with the file's path. Only the file name is kept, because
    // the directory changes with the test home.
    const SqlRows rows = runSync(db->query("PRAGMA database_list"));
    for (const SqlRow &r : rows) {
        if (r.value("name").toString() != "main")
            out.insert(r.value("name").toString(), QFileInfo(r.value("file").toString()).fileName());
    }
    return out;
}

} // namespace

class TestCrossrefService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    CrossrefService &refs() { return CrossrefService::instance(); }

    // Pairs zh with ckjv and en with kjv. Each reference is a verse id and a block id: block 1 has
    // three rows but two distinct verses (3:16 twice, 3:17 once), block 4 has 3:16, and block 101
    // of the English file has 4:1. The expected counts below follow from these five rows.
    void installAll(bool withRefs = true, bool withCkjv = true)
    {
        rf::writeMessageDatabase(ReadDbPaths::sermonFile("zh"), rf::zhMessages(), rf::Tokenizer::Trigram);
        rf::writeMessageDatabase(ReadDbPaths::sermonFile("en"), rf::enMessages(), rf::Tokenizer::Unicode61);
        if (withCkjv)
            writeFile(ReadDbPaths::bibleFile("ckjv"), rf::bibleBytes("ckjv"));
        writeFile(ReadDbPaths::bibleFile("kjv"), rf::bibleBytes("kjv"));
        if (withRefs)
            writeFile(ReadDbPaths::crossrefsFile(), rf::crossrefsBytes({{rf::verseId(3, 16), 1},
                                                                        {rf::verseId(3, 17), 1},
                                                                        {rf::verseId(3, 16), 1},
                                                                        {rf::verseId(3, 16), 4},
                                                                        {rf::verseId(4, 1), 101}}));
    }

private slots:
    void init()
    {
        BibleDbService::registerIn(getIt());
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    // Detaching comes first, while the connections it works on are still open; closeAll then takes
    // whatever remains.
    void cleanup()
    {
        runSync(refs().detachAll());
        runSync(getIt().get<SermonDbService>().close());
        runSync(SqliteDatabase::closeAll());
    }

    void answersFromBothSides()
    {
        installAll();
        // Three rows name 3:16, yet the answer is a set of verse numbers, so 16 appears once. A
        // chapter without references gives an empty set, not a failure.
        QCOMPARE(runSync(refs().verseNumbersWithRefs("ckjv", "约翰福音", 3)), (QSet<int>{16, 17}));
        QVERIFY(runSync(refs().verseNumbersWithRefs("ckjv", "约翰福音", 5)).isEmpty());
        QCOMPARE(runSync(refs().verseNumbersWithRefs("kjv", "John", 4)), (QSet<int>{1}));

        const QList<SermonRefHit> hits = runSync(refs().sermonsOfVerse(rf::verseId(3, 16), "ckjv", "zh"));
        QCOMPARE(hits.size(), 2); // block 1 quotes the verse twice, listed once
        QCOMPARE(hits.at(0).dateCode, QString("20010101"));
        QCOMPARE(hits.at(0).blockNumber, qint64(1));
        QCOMPARE(hits.at(1).dateCode, QString("20020202"));
        QCOMPARE(hits.at(1).title, QString("白桦林的午后"));
        // The verse lookup runs on the Bible's connection, with the references attached as refs
        // and the sermons as msg.
        QCOMPARE(attached(ReadDbPaths::bibleFile("ckjv")),
                 (QMap<QString, QString>{{"refs", "message-crossrefs.db"}, {"msg", "message-zh.db"}}));

        // Counts rows, not distinct verses: the repeated 3:16 makes three for block 1, while
        // sermonsOfVerse above lists that block once.
        QCOMPARE(runSync(refs().verseCountsBySermon("20010101", "zh")), (QMap<qint64, int>{{1, 3}}));
        QCOMPARE(runSync(refs().verseCountsBySermon("20020202", "zh")), (QMap<qint64, int>{{1, 1}}));
        const QList<RefVerse> verses = runSync(refs().versesOfBlock(1, "zh"));
        QStringList shown;
        for (const RefVerse &v : verses)
            shown << v.reference();
        QCOMPARE(shown, (QStringList{"约翰福音 3:16", "约翰福音 3:16", "约翰福音 3:17"}));
        QCOMPARE(verses.first().verseText, QString("第3章第16节的示例经文。"));
        // Block 101 is looked up in the English file, which moves the sermon service to en. The
        // Bible service stays on ckjv although the verse came from kjv.
        QCOMPARE(runSync(refs().versesOfBlock(101, "en")).first().reference(), QString("John 4:1"));
        QCOMPARE(getIt().get<SermonDbService>().lang(), QString("en"));
        QCOMPARE(getIt().get<BibleDbService>().version(), QString("ckjv"));
    }

    void onlyTheLastPairStaysAttached()
    {
        installAll();
        QCOMPARE(runSync(refs().verseCountsBySermon("61-0101", "en")), (QMap<qint64, int>{{1, 1}}));
        // In this direction the sermon file owns the connection and the Bible is the attached one,
        // under the schema name bible.
        QCOMPARE(attached(ReadDbPaths::sermonFile("en")),
                 (QMap<QString, QString>{{"refs", "message-crossrefs.db"}, {"bible", "bible-kjv.db"}}));
        QCOMPARE(runSync(refs().verseCountsBySermon("20010101", "zh")), (QMap<qint64, int>{{1, 3}}));
        QCOMPARE(attached(ReadDbPaths::sermonFile("zh")),
                 (QMap<QString, QString>{{"refs", "message-crossrefs.db"}, {"bible", "bible-ckjv.db"}}));
        // The helper gives an empty map both for a closed connection and for one with nothing
        // attached; either one meets the rule.
        QVERIFY(attached(ReadDbPaths::sermonFile("en")).isEmpty());

        // A connection closed in between (a download, a switch) is attached again on use.
        runSync(getIt().get<SermonDbService>().close());
        QCOMPARE(runSync(refs().versesOfBlock(1, "zh")).size(), 3);
        runSync(refs().detachAll());
        QVERIFY(attached(ReadDbPaths::sermonFile("zh")).isEmpty());
        QCOMPARE(runSync(refs().versesOfBlock(1, "zh")).size(), 3);
    }

    void withoutTheBibleFile()
    {
        installAll(true, false);
        // The same missing file has two outcomes: the counts come back empty, while opening a
        // block's verses fails with a message.
        QVERIFY(runSync(refs().verseCountsBySermon("20010101", "zh")).isEmpty());
        QCOMPARE(failureOf(refs().versesOfBlock(1, "zh")), QString("crossrefs/bible database not ready"));
        // SQLite can create a missing file when it opens or attaches it, and an empty Bible file
        // could then pass for an installed one.
        QVERIFY(!QFile::exists(ReadDbPaths::bibleFile("ckjv")));
    }

    void withoutTheCrossReferenceFile()
    {
        installAll(false);
        // The two calls that only mark or count references answer empty; the two that list results
        // fail, each naming the pair of databases it needs.
        QVERIFY(runSync(refs().verseNumbersWithRefs("ckjv", "约翰福音", 3)).isEmpty());
        QVERIFY(runSync(refs().verseCountsBySermon("20010101", "zh")).isEmpty());
        QCOMPARE(failureOf(refs().sermonsOfVerse(rf::verseId(3, 16), "ckjv", "zh")),
                 QString("crossrefs/sermon database not ready"));
        QCOMPARE(failureOf(refs().versesOfBlock(1, "zh")), QString("crossrefs/bible database not ready"));
        QVERIFY(!QFile::exists(ReadDbPaths::crossrefsFile())); // never created by an ATTACH
    }

    void anAttachOfAMissingFileCreatesNothing()
    {
        installAll();
        // The Bible connections are read-only: an ATTACH inherits that and cannot create.
        const auto db = runSync(getIt().get<BibleDbService>().database("ckjv"));
        const QString ghost = ReadDbPaths::_docFile("ghost.db");
        // The exception alone would not show that the disk was left untouched, so the file is
        // looked for as well.
        QVERIFY_THROWS_EXCEPTION(std::exception, runSync(db->execute("ATTACH DATABASE ? AS refs", {ghost})));
        QVERIFY(!QFile::exists(ghost));
    }
};

// Starts a QCoreApplication, so the test needs no display. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCrossrefService)
#include "tst_crossref_service.moc"
