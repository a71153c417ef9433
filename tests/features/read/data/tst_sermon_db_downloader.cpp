/*
 * Takes the sermon downloader through its whole path against a local HTTP service: the catalogue
 * answer is stored in the preferences, the file is fetched and checked, and it then replaces the
 * installed one. offer() sets the catalogue answer and has to run before the first status or
 * download call, because that call reads and stores it. Tests change the stored versions and
 * addresses directly to reach later states. Failure cases compare the installed file before and
 * after; the last test makes sure that no connection keeps a replaced file open.
 */
#include <QtTest>

#include <QCryptographicHash>
#include <QDir>

#include "common/service_locator.h"
#include "common/app_options.h"
#include "db_helpers/content_files.h"
#include "fake_service.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_downloader.h"
#include "features/read/data/sermon_db_service.h"
#include "fixtures.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "task_failure.h"
#include "test_home.h"

using namespace orv;
using orv::test::FakeService;
using orv::test::runSync;
using orv::test::failureOf;
namespace rf = orv::test::read_fixture;

// Needed for the fault column of the failed-download test, since test data travels as QVariant.
Q_DECLARE_METATYPE(orv::test::FakeService::Fault)

namespace {

// Compares content, so a file rewritten with the same size and name would still be noticed.
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Files of this process's open descriptors that were removed or replaced.
QStringList deletedOpenFiles(const QString &name)
{
    // Relies on Linux, where /proc/self/fd holds one link per open descriptor and the target of a
    // removed file ends in "(deleted)". Where that directory does not exist, the list is empty.
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed because Qt lists a link whose target is gone under that filter;
    // without it the entries searched for would be skipped.
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(name) && target.endsWith(QStringLiteral("(deleted)")))
            out << target;
    }
    return out;
}

// Differs from the installed data only in the first sermon's title, so reading that title tells
// which of the two files is in use.
rf::MessageDb newerZh()
{
    rf::MessageDb m = rf::zhMessages();
    m.sermons.first().title = QStringLiteral("新版的标题");
    return m;
}

} // namespace

class TestSermonDbDownloader : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeService> m_svc;
    QUrl m_zhUrl;
    QUrl m_enUrl;
    SermonDbDownloader &dl() { return SermonDbDownloader::instance(); }
    Preferences &prefs() { return Preferences::instance(); }

    // Copies the current m_zhUrl and m_enUrl, so a test that changes them has to do so first. With
    // en false the answer has no English entries. The cross-reference version is a number here,
    // the others are text.
    void offer(bool en = true)
    {
        QJsonObject s{{"messageZhVer", "1.0.0"},
                      {"messageZhUrl", m_zhUrl.toString()},
                      {"messageCrossrefsVer", 3},
                      {"messageCrossrefsUrl", "http://h/message-crossrefs.db"}};
        if (en) {
            s.insert("messageEnVer", "2.0.0");
            s.insert("messageEnUrl", m_enUrl.toString());
        }
        m_svc->setOperation("Message.Setting.Wechat", s);
    }
    SermonDbState state(const QString &lang) { return runSync(dl().status(lang)).state; }

private slots:
    void init()
    {
        BibleDbService::registerIn(getIt());
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        m_svc = std::make_unique<FakeService>();
        AppOptions::current().catalogUrl = m_svc->baseUrl().toString();
        m_zhUrl =
            m_svc->addFile("/db/message-zh.db", rf::messageDatabaseBytes(rf::zhMessages(), rf::Tokenizer::Trigram));
        m_enUrl =
            m_svc->addFile("/db/message-en.db", rf::messageDatabaseBytes(rf::enMessages(), rf::Tokenizer::Unicode61));
        // Restores the normal limit, because the failed-download test shortens it for the whole
        // process.
        setContentDownloadTimeoutMs(http::kDownloadTimeoutMs);
    }
    // Connections are closed while their files still exist. The catalogue address is cleared last,
    // so it does not go on pointing at a service that is gone.
    void cleanup()
    {
        runSync(getIt().get<SermonDbService>().close());
        runSync(SqliteDatabase::closeAll());
        m_svc.reset();
        AppOptions::current().catalogUrl.clear();
    }

    void configFromTheCatalogService()
    {
        offer();
        // Asking for the status is enough to fetch the catalogue and fill the preferences checked
        // below.
        QCOMPARE(state("zh"), SermonDbState::notDownloaded);
        QCOMPARE(prefs().stringOr("message_zh_url"), m_zhUrl.toString());
        QCOMPARE(prefs().stringOr("message_en_ver"), QString("2.0.0"));
        QCOMPARE(prefs().stringOr("message_cro_ver"), QString("3"));
        // Stored: no second request.
        m_svc->clearRequests();
        // Asks for the other language on purpose: the first answer stored the settings of both, so
        // this needs no request either.
        QCOMPARE(state("en"), SermonDbState::notDownloaded);
        QVERIFY(m_svc->requests().isEmpty());
    }

    void englishAsTheChineseAddressIsUnavailable()
    {
        offer(false);
        // Without an English entry the Chinese address is stored for English too. Equal addresses
        // mean unavailable, otherwise the Chinese sermons would be installed as the English ones.
        QCOMPARE(state("en"), SermonDbState::unavailable);
        QCOMPARE(prefs().stringOr("message_en_url"), m_zhUrl.toString());
        QCOMPARE(failureOf(dl().download("en")), QString("英文讲道库暂未提供"));
    }

    void noAddressAndNoService()
    {
        m_svc->stop();
        QCOMPARE(state("zh"), SermonDbState::unavailable);
        // With nothing stored and nobody answering there is no address at all, which gives a
        // different message from the English case above.
        QCOMPARE(failureOf(dl().download("zh")), QString("下载地址不可用，请检查网络后重试"));
    }

    void downloadThenUpdate()
    {
        offer();
        QList<double> steps;
        runSync(dl().download("zh", [&](double p) { steps << p; }));
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.last(), 1.0);
        // Progress may repeat a value but must not go back, and the last step reported is exactly
        // 1.0.
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        const SermonDbStatus st = runSync(dl().status("zh"));
        // The fields are the state, the offered version and the installed version; the update case
        // below tells the last two apart with 1.1.0 and 1.0.0.
        QCOMPARE(st, (SermonDbStatus{SermonDbState::ready, "1.0.0", "1.0.0"}));
        QCOMPARE(getIt().get<SermonDbService>().lang(), QString("zh"));
        QCOMPARE(runSync(getIt().get<SermonDbService>().listSermons()).size(), 3);
        QVERIFY(!QFile::exists(ReadDbPaths::sermonFile("zh") + ".downloading"));

        prefs().setString("message_zh_ver", "1.1.0");
        QCOMPARE(runSync(dl().status("zh")), (SermonDbStatus{SermonDbState::updateAvailable, "1.1.0", "1.0.0"}));
        // With no record of the installed version there is nothing to compare, so the file counts
        // as ready although 1.1.0 is on offer.
        prefs().setString("message_zh_installed_ver", "");
        QCOMPARE(state("zh"), SermonDbState::ready);
    }

    void eachLanguageKeepsItsOwnFile()
    {
        // Both addresses end in the same file name.
        m_zhUrl = m_svc->addFile("/zh/sermons.db", rf::messageDatabaseBytes(rf::zhMessages(), rf::Tokenizer::Trigram));
        m_enUrl =
            m_svc->addFile("/en/sermons.db", rf::messageDatabaseBytes(rf::enMessages(), rf::Tokenizer::Unicode61));
        offer();
        runSync(dl().download("zh"));
        runSync(dl().download("en"));
        // The local name comes from the language and not from the address; otherwise the second
        // sermons.db would overwrite the first.
        QCOMPARE(QFileInfo(ReadDbPaths::sermonFile("zh")).fileName(), QString("message-zh.db"));
        QCOMPARE(QFileInfo(ReadDbPaths::sermonFile("en")).fileName(), QString("message-en.db"));
        runSync(getIt().get<SermonDbService>().switchLanguage("zh"));
        QCOMPARE(runSync(getIt().get<SermonDbService>().listSermons()).size(), rf::zhMessages().sermons.size());
        QCOMPARE(runSync(getIt().get<SermonDbService>().getSermonByDateCode("20010101"))->title,
                 rf::zhMessages().sermons.first().title);
        runSync(getIt().get<SermonDbService>().switchLanguage("en"));
        QCOMPARE(runSync(getIt().get<SermonDbService>().listSermons()).size(), rf::enMessages().sermons.size());
        QCOMPARE(state("zh"), SermonDbState::ready);
        QCOMPARE(state("en"), SermonDbState::ready);
    }

    void aBibleAddressCannotNameTheMessageFile()
    {
        offer();
        runSync(dl().download("zh"));
        const QString sermons = ReadDbPaths::sermonFile("zh");
        const QByteArray before = digest(sermons);
        // The address ends in the name of the installed sermon file. If the local name were taken
        // from it, the Bible download would replace the sermons.
        prefs().setString("kjvBibleUrl", m_svc->addFile("/kjv/message-zh.db", rf::bibleBytes("kjv")).toString());
        runSync(getIt().get<BibleDbService>().redownload("kjv"));
        QCOMPARE(QFileInfo(ReadDbPaths::bibleFile("kjv")).fileName(), QString("bible-kjv.db"));
        QVERIFY(ReadDbPaths::biblePath("kjv"));
        QCOMPARE(digest(sermons), before);
        QCOMPARE(runSync(getIt().get<SermonDbService>().listSermons()).size(), rf::zhMessages().sermons.size());
    }

    void aFailedDownloadKeepsTheOldFile_data()
    {
        QTest::addColumn<FakeService::Fault>("fault");
        QTest::addColumn<QByteArray>("served");
        // This content would be accepted, so in the first three rows only the transfer fault can
        // cause the failure.
        const QByteArray newer = rf::messageDatabaseBytes(newerZh(), rf::Tokenizer::Trigram);
        QTest::newRow("500") << FakeService::Fault::Status500 << newer;
        QTest::newRow("cut body") << FakeService::Fault::CutBody << newer;
        QTest::newRow("stall") << FakeService::Fault::Stall << newer;
        // From here on the transfer itself succeeds, and the file has to be refused for what it
        // contains.
        QTest::newRow("html with 200") << FakeService::Fault::None
                                       << QByteArray("<html><body>maintenance</body></html>");
        QTest::newRow("empty") << FakeService::Fault::None << QByteArray();
        // A valid SQLite file, so recognising the format is not enough: the expected tables have
        // to be there.
        QTest::newRow("a database without sermons") << FakeService::Fault::None << test::makeMarkerDatabase("x");
        // The named objects as views: read, an endless recursive one would run for ever.
        QTest::newRow("blocks an endless recursive view")
            << FakeService::Fault::None
            << test::makeSqliteDatabase(
                   {"CREATE TABLE sermons(sermon_id INTEGER PRIMARY KEY, date_code TEXT, title TEXT, date_text TEXT, "
                    "sort_date TEXT, location TEXT)",
                    "CREATE VIEW blocks AS WITH RECURSIVE r(block_id, sermon_id, block_number, block_text) AS "
                    "(SELECT 1, 1, 1, 'x' UNION ALL SELECT block_id + 1, 1, block_number + 1, 'x' FROM r) "
                    "SELECT * FROM r ORDER BY block_id DESC"});
        // This view is harmless to read and has the right columns. It is refused for being a view,
        // which shows that the kind of object is checked and not only its name.
        QTest::newRow("sermons a view over a table")
            << FakeService::Fault::None
            << test::makeSqliteDatabase(
                   {"CREATE TABLE s(sermon_id INTEGER PRIMARY KEY, date_code TEXT, title TEXT, date_text TEXT, "
                    "sort_date TEXT, location TEXT)",
                    "CREATE VIEW sermons AS SELECT * FROM s",
                    "CREATE TABLE blocks(block_id INTEGER PRIMARY KEY, sermon_id INTEGER, block_number INTEGER, "
                    "block_text TEXT)"});
    }
    void aFailedDownloadKeepsTheOldFile()
    {
        QFETCH(FakeService::Fault, fault);
        QFETCH(QByteArray, served);
        offer();
        runSync(dl().download("zh"));
        const QString path = ReadDbPaths::sermonFile("zh");
        const QByteArray before = digest(path);
        // Raises the offered version after 1.0.0 was installed, so the state at the end must be
        // updateAvailable; a failure that wrongly recorded 9.9.9 as installed would show as ready.
        prefs().setString("message_zh_ver", "9.9.9");

        m_svc->addFile("/db/message-zh.db", served);
        m_svc->setFault("/db/message-zh.db", fault);
        // Keeps the stalled transfer from waiting for the normal limit.
        setContentDownloadTimeoutMs(400);
        QVERIFY(!failureOf(dl().download("zh")).isEmpty());

        // A failed download must leave four things as they were: the file's bytes, the installed
        // version, no partial file beside it, and the pending update.
        QCOMPARE(digest(path), before);
        QCOMPARE(prefs().stringOr("message_zh_installed_ver"), QString("1.0.0"));
        QVERIFY(!QFile::exists(path + ".downloading"));
        QCOMPARE(state("zh"), SermonDbState::updateAvailable);
        // The old database must also still open and answer, so a failure may not leave the service
        // without a connection.
        QCOMPARE(runSync(getIt().get<SermonDbService>().listSermons()).first().title, QString("白桦林的午后"));
    }

    // A refused file is told in the interface's language.
    void aRefusedFileIsToldInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lead");
        QTest::newRow("en") << "en" << "The downloaded file is not a message database (";
        QTest::newRow("zh") << "zh" << QString::fromUtf8("下载的文件不是讲道数据库 (");
    }
    void aRefusedFileIsToldInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, lead);
        // The new file has to be added before offer(), which copies the address into the catalogue
        // answer.
        m_zhUrl = m_svc->addFile("/db/message-zh.db", test::makeMarkerDatabase("x"));
        offer();
        S::load(language);
        const QString failure = failureOf(dl().download("zh"));
        // The language is shared by the whole process, and QVERIFY2 returns at once on failure.
        // Restoring it before the check keeps the tests that expect Chinese messages independent
        // of this one.
        S::load("zh");
        // Only the beginning is compared; the detail in the brackets is left open.
        QVERIFY2(failure.startsWith(lead), qPrintable(failure));
    }

    // The cross-reference file passes the same kind of check: its table must be a table.
    void aCrossReferenceFileMustHoldItsTable_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a table") << rf::crossrefsBytes({{rf::verseId(3, 16), 1}}) << true;
        // Sorting in descending order forces SQLite to produce each row before the first one is
        // returned, so with endless recursion even a query for a single row would not come back.
        QTest::newRow("an endless recursive view")
            << test::makeSqliteDatabase({"CREATE VIEW crossrefs AS WITH RECURSIVE r(id, verse_id, block_id) AS "
                                         "(SELECT 1, 1, 1 UNION ALL SELECT id + 1, 1, 1 FROM r) "
                                         "SELECT * FROM r ORDER BY id DESC"})
            << false;
        QTest::newRow("no table") << test::makeMarkerDatabase("x") << false;
    }
    void aCrossReferenceFileMustHoldItsTable()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, taken);
        // This test calls downloadContentDatabase directly instead of going through the
        // downloader, so it registers the checks itself.
        SermonDbDownloader::registerContentChecks();
        const QUrl url = m_svc->addFile("/db/message-crossrefs.db", served);
        QElapsedTimer clock;
        clock.start();
        const bool ok = runSync(downloadContentDatabase(url.toString(), ReadDbPaths::crossrefsDefaultName()));
        QCOMPARE(ok, taken);
        // A generous limit that separates a refusal by object type from an attempt to read the
        // view.
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(QFile::exists(ReadDbPaths::crossrefsFile()), taken);
        QVERIFY(!QFile::exists(ReadDbPaths::crossrefsFile() + ".downloading"));
    }

    void aFileThatIsNoDatabaseIsNotDownloaded()
    {
        offer();
        // Creates an empty file under the right name; its mere existence must not count as an
        // installed database.
        QFile f(ReadDbPaths::sermonFile("zh"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(state("zh"), SermonDbState::notDownloaded);
    }

    void noContentLengthNoProgress()
    {
        offer();
        const QByteArray bytes = rf::messageDatabaseBytes(rf::zhMessages(), rf::Tokenizer::Trigram);
        // The handler keeps its own copy of the bytes and sends them without a Content-Length
        // header.
        const QUrl url = m_svc->setRoute("/plain/message-zh.db", [bytes](const FakeService::Request &) {
            FakeService::Response r;
            r.body = bytes;
            r.contentType = "application/octet-stream";
            r.withoutLength = true;
            return r;
        });
        // Writes the address straight into the preferences, so the download takes this route and
        // not the one offered.
        prefs().setString("message_zh_url", url.toString());
        int calls = 0;
        runSync(dl().download("zh", [&](double) { ++calls; }));
        // A share of the total cannot be worked out without the length, so the callback is not
        // called at all, not even with 1.0 at the end.
        QCOMPARE(calls, 0);
        QCOMPARE(state("zh"), SermonDbState::ready);
    }

    void twoCallersShareOneTransfer()
    {
        offer();
        // Stores the catalogue settings beforehand, so the downloads below do not have to fetch
        // them first.
        QCOMPARE(state("zh"), SermonDbState::notDownloaded);
        // Holds the answer back for 200 ms, so the second call arrives while the first transfer is
        // still running.
        m_svc->setDelay("/db/message-zh.db", 200);
        QList<double> first, second;
        auto a = dl().download("zh", [&](double p) { first << p; });
        // Already true before runSync is called, so a caller can rely on it right after starting a
        // download.
        QVERIFY(dl().isDownloading("zh"));
        auto b = dl().download("zh", [&](double p) { second << p; });
        runSync(std::move(a));
        runSync(std::move(b));
        QCOMPARE(m_svc->requests().filter("/db/message-zh.db").size(), 1);
        QVERIFY(!second.isEmpty());
        // The caller that joined later gets progress through to the end as well, not just the
        // final result.
        QCOMPARE(second.last(), 1.0);
        QVERIFY(!dl().isDownloading("zh"));
    }

    void aReplaceLeavesNoDescriptorOnTheOldFile()
    {
        offer();
        runSync(dl().download("zh"));
        // Hold the file three ways: its own connection, attached to the Bible connection,
        // and the Bible attached to it.
        QFile bible(ReadDbPaths::bibleFile("ckjv"));
        QVERIFY(bible.open(QIODevice::WriteOnly));
        bible.write(rf::bibleBytes("ckjv"));
        // Closed by hand because the object lives until the end of the test, and the bytes must be
        // on disk before the service reads them.
        bible.close();
        QFile refs(ReadDbPaths::crossrefsFile());
        QVERIFY(refs.open(QIODevice::WriteOnly));
        refs.write(rf::crossrefsBytes({{rf::verseId(3, 16), 1}}));
        refs.close();
        // This call attaches the Bible to the sermon connection, and the next one attaches the
        // sermon file to the Bible connection. Each of these holds has to be released before the
        // file is replaced.
        QCOMPARE(runSync(CrossrefService::instance().verseCountsBySermon("20010101", "zh")).size(), 1);
        QCOMPARE(runSync(CrossrefService::instance().sermonsOfVerse(rf::verseId(3, 16), "ckjv", "zh")).size(), 1);
        QCOMPARE(runSync(getIt().get<SermonDbService>().listSermons()).size(), 3);

        m_svc->addFile("/db/message-zh.db", rf::messageDatabaseBytes(newerZh(), rf::Tokenizer::Trigram));
        runSync(dl().download("zh"));
        // On Linux a descriptor that stays open keeps the replaced file alive, and its connection
        // would go on answering with the old sermons.
        QCOMPARE(deletedOpenFiles("message-zh.db"), QStringList());
        QCOMPARE(runSync(getIt().get<SermonDbService>().getSermonByDateCode("20010101"))->title, QString("新版的标题"));
        // Everything attaches again on use.
        QCOMPARE(runSync(CrossrefService::instance().verseCountsBySermon("20010101", "zh")).size(), 1);
        // Reads the title through the Bible connection, where a stale attachment would still give
        // the old one.
        QCOMPARE(runSync(CrossrefService::instance().sermonsOfVerse(rf::verseId(3, 16), "ckjv", "zh")).first().title,
                 QString("新版的标题"));

        // The same for a Bible file replaced by its own download.
        prefs().setString("ckjvBibleUrl", m_svc->addFile("/db/bible-ckjv.db", rf::bibleBytes("ckjv")).toString());
        runSync(getIt().get<BibleDbService>().redownload("ckjv"));
        // Here the replaced file is the one attached to the sermon connection, so a release
        // limited to the Bible's own connection would leave a descriptor behind.
        QCOMPARE(deletedOpenFiles("bible-ckjv.db"), QStringList());
        // The reference file written above has a single row, 3:16 for block 1, so one verse comes
        // back once the new Bible is attached.
        QCOMPARE(runSync(CrossrefService::instance().versesOfBlock(1, "zh")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSermonDbDownloader)
#include "tst_sermon_db_downloader.moc"
