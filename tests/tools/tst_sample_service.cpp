/*
 * Starts the sample service as a child process, points the application's catalogue address at it
 * and runs the normal start-up and download code against it. The data that lands in the temporary
 * home is then checked twice: directly through SQL, and through the services that read it. Later
 * checks use files and tables that earlier steps fetched, so the order of the steps matters. The
 * test is skipped when the service has not been built.
 */
#include <QtTest>

#include "common/service_locator.h"
#include "common/app_options.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "db_helpers/sys_init.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_downloader.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/sql/sqlite_db.h"
#include "platform/network/http_client.h"
#include "platform/files/preferences.h"
#include "test_home.h"

#include <QImage>
#include <QProcess>

using namespace orv;
using orv::test::runSync;

// The sample service as run.sh starts it: a real process on a free port, its port in a file.
class TestSampleService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("orvella");
        BibleDbService::registerIn(getIt());
        SermonDbService::registerIn(getIt());
    }

    void theAppLoadsEverythingFromIt()
    {
        const QString exe = QCoreApplication::applicationDirPath() + "/../tools/sample_service/orvella-sample-service";
        if (!QFileInfo::exists(exe))
            QSKIP("the sample service is not built");
        // Made before the process starts, so the child inherits the redirected HOME and TMPDIR.
        // Being declared before svc it is also destroyed after it: when a check fails and returns
        // early, QProcess ends the child before the folder is removed.
        test::TestHome home;
        const QString portFile = home.root() + "/port";
        QProcess svc;
        svc.start(exe, {"--port-file", portFile});
        QVERIFY(svc.waitForStarted());
        // The service picks its own port, so a non-empty file is the signal that it can be
        // reached. A new QFileInfo on each poll avoids a cached size.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(portFile).size() > 0, 30000);
        QFile f(portFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file's content goes straight behind the colon, so it has to be the bare port number;
        // a trailing newline would become part of every address built from base.
        const QString base = "http://127.0.0.1:" + QString::fromLatin1(f.readAll());
        AppOptions::current().catalogUrl = base;

        runSync(sysInit());
        // Comparing with an optional keeps a preference that was never written apart from one
        // holding a wrong value.
        QCOMPARE(Preferences::instance().getString("messageVersion"), std::optional<QString>("2024.1"));
        QCOMPARE(runSync(SqlManager().queryCount()), 36);
        const SqlRows hymns = runSync(SqlManager().queryList("hymns"));
        QCOMPARE(hymns.size(), 11);
        const SqlRows albums = runSync(SqlManager().queryListColumns("hymns", {"album"}));
        // Eleven rows come back, one per hymn; the set reduces them to the distinct album names.
        QSet<QString> names;
        for (const auto &a : albums)
            names << a["album"].toString();
        QCOMPARE(names.size(), 2);
        for (const char *db : {"bible-ckjv.db", "bible-kjv.db", "message-crossrefs.db"})
            QVERIFY2(QFile::exists(home.documents() + "/" + db), db);

        // Its addresses point at itself and serve audio and transcripts.
        const SqlRows first = runSync(SqlManager().queryListState("message", "ASC"));
        QVERIFY(first[0]["url"].toString().startsWith(base));
        const QByteArray wav = runSync(http::get(QUrl(first[0]["url"].toString())));
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        const QByteArray lrc = runSync(http::get(QUrl(first[0]["lyric1"].toString())));
        QVERIFY(lrc.startsWith("[00:00.50]"));

        // The reading content: cross references that lead somewhere in both languages, date
        // codes the library files under their own year, a sermon to scroll, scores that load.
        runSync(SermonDbDownloader::instance().download("zh"));
        runSync(SermonDbDownloader::instance().download("en"));
        for (const SqlRow &m : runSync(SqlManager().queryList("message"))) {
            // The first two digits are the year: "47" gives 1947, which must be the album. Text
            // that is no number converts to 0 and fails the range check.
            const QString number = m["number"].toString();
            QCOMPARE(QString::number(1900 + number.left(2).toInt()), m["album"].toString());
            QVERIFY2(number.left(2).toInt() >= 47 && number.left(2).toInt() <= 65, qPrintable(number));
        }
        SqlOpenOptions readOnly;
        readOnly.readOnly = true;
        auto refs = runSync(SqliteDatabase::open(home.documents() + "/message-crossrefs.db", readOnly));
        const SqlRows pairs = runSync(refs->query("SELECT verse_id, block_id FROM crossrefs"));
        // Without a minimum, an empty table would let the loops over pairs pass with nothing
        // checked.
        QVERIFY(pairs.size() >= 10);
        for (const QString lang : {"zh", "en"}) {
            auto texts = runSync(SqliteDatabase::open(ReadDbPaths::sermonFile(lang), readOnly));
            const QString version = lang == "en" ? "kjv" : "ckjv";
            auto bible = runSync(SqliteDatabase::open(ReadDbPaths::bibleFile(version), readOnly));
            for (const SqlRow &p : pairs) {
                // Exactly one: 0 would be a reference to a missing block, 2 a duplicate id. The
                // same pairs are checked against both languages, so the two text databases have to
                // share their block ids.
                QCOMPARE(runSync(texts->query("SELECT COUNT(*) AS n FROM blocks WHERE block_id = ?",
                                              {p["block_id"]}))[0]["n"]
                             .toInt(),
                         1);
                QCOMPARE(runSync(bible->query("SELECT COUNT(*) AS n FROM bible_verses WHERE id = ?",
                                              {p["verse_id"]}))[0]["n"]
                             .toInt(),
                         1);
                const QList<RefVerse> verses =
                    runSync(CrossrefService::instance().versesOfBlock(p["block_id"].toLongLong(), lang));
                // Also guards first() on the next line, which must not be called on an empty list.
                QVERIFY(!verses.isEmpty());
                QVERIFY(!verses.first().bookName.isEmpty());
                QVERIFY(!runSync(CrossrefService::instance().sermonsOfVerse(p["verse_id"].toLongLong(), version, lang))
                             .isEmpty());
            }
            // The service works on one language at a time, so the switch comes before the sermons
            // are listed and their blocks are read.
            runSync(getIt().get<SermonDbService>().switchLanguage(lang));
            const QList<Sermon> all = runSync(getIt().get<SermonDbService>().listSermons());
            // Stays 0 if no sermon is listed, so the minimum of 40 blocks below also catches an
            // empty library.
            int longest = 0;
            for (const Sermon &sermon : all) {
                QVERIFY2(sermon.sortDate.left(2).toInt() >= 47 && sermon.sortDate.left(2).toInt() <= 65,
                         qPrintable(sermon.sortDate));
                longest =
                    std::max(longest, int(runSync(getIt().get<SermonDbService>().getBlocks(sermon.dateCode)).size()));
            }
            QVERIFY(longest >= 40);
            // The Bible reader marks verses that have references.
            QVERIFY(!runSync(CrossrefService::instance().verseNumbersWithRefs(
                                 version, lang == "en" ? "John" : QString::fromUtf8("约翰福音"), 1))
                         .isEmpty());
        }
        const QImage score = QImage::fromData(runSync(http::get(QUrl(hymns[0]["hymnPic"].toString()))));
        // Data that cannot be decoded gives a null image of size 0 x 0, which fails here too.
        QVERIFY(score.width() >= 300 && score.height() >= 300);

        // The source is stored first and the load run after it; each load is then judged by the
        // message rows it leaves behind.
        Preferences::instance().setString("source", "32ke");
        QVERIFY(runSync(BootLoad().load()));
        const SqlRows en = runSync(SqlManager().queryList("message"));
        QCOMPARE(en.size(), 24);
        QCOMPARE(en[0]["category"].toString(), QString("message-en"));
        Preferences::instance().setString("source", "128k");
        QVERIFY(runSync(BootLoad().load()));
        QVERIFY(runSync(SqlManager().queryList("message"))[0]["url"].toString().contains("/128k/"));

        // Database connections are closed and the singletons reset while the temporary home still
        // exists; it is removed when the function returns.
        runSync(getIt().get<SermonDbService>().close());
        svc.kill();
        svc.waitForFinished();
        runSync(SqliteDatabase::closeAll());
        Preferences::resetInstance();
        AppOptions::current().catalogUrl.clear();
    }
};

// A core application is enough: no window is opened, and QImage can decode the score without a GUI
// application.
QTEST_GUILESS_MAIN(TestSampleService)
#include "tst_sample_service.moc"
