/*
 * Runs the start-up loading against a local fake service: settings, the message and hymn catalogs,
 * and three downloaded SQLite files. init() builds a new home, serves known files and lists, and
 * publishes a settings object; a test then changes a version, an address, a reply or a fault, runs
 * sysInit() or one BootLoad step, and reads back the preferences, the tables, the files and the
 * request log. The rule that runs through the tests is that a stored version moves on only with
 * content that has arrived, and that failed loads leave the earlier content in place.
 */
#include <QtTest>
#include <algorithm>
#include <limits>

#include "common/app_options.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/content_files.h"
#include "db_helpers/sql_manager.h"
#include "db_helpers/sys_init.h"
#include "fake_service.h"
#include "fixtures.h"
#include "platform/files/folders.h"
#include "platform/files/partial_files.h"
#include "platform/files/preferences.h"
#include "test_home.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <sqlite3.h>

using namespace orv;
using orv::test::FakeService;
using orv::test::runSync;

namespace {
// Gives empty bytes for a file that cannot be opened, so a missing file fails a comparison with
// real content instead of stopping the test here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Reads the marker text straight through the SQLite C API, apart from the application's own
// connections. A missing file, a missing table and an empty table all give an empty string, which
// differs from every marker the tests write.
QString markerOf(const QString &path)
{
    sqlite3 *db = nullptr;
    QString v;
    // Opened read-only and without the create flag, so looking for a missing file fails instead of
    // leaving a new empty database behind.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT v FROM marker", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // Finalizing a null statement does nothing, so this also serves the path where preparing
        // failed.
        sqlite3_finalize(st);
    }
    // Runs after a failed open too, because SQLite normally hands back a handle even then, and
    // that handle has to be released.
    sqlite3_close(db);
    return v;
}
} // namespace

// Holds one fake service and one home per test. The byte arrays are what the service serves and
// the URLs are where; publish() combines the URLs with version texts into the settings reply that
// drives the downloads.
class TestBootLoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeService> m_svc;
    // The served bytes are kept so that an installed file can be compared with them whole.
    QByteArray m_ckjv, m_kjv, m_cro;
    // Read by publish() at the time of the call: a test that moves a file must set the new address
    // first and publish afterwards.
    QString m_ckjvUrl, m_kjvUrl, m_croUrl;

    Preferences &prefs() { return Preferences::instance(); }
    QString docs(const QString &name) const { return QDir(m_home->documents()).filePath(name); }

    // Replaces the settings reply, with version texts that default to those of the first start. It
    // does not touch the served files. For example, publish("1.0", "c2") offers a new version of
    // one Bible while the message catalog and the other two databases look unchanged.
    void publish(const QString &message = "1.0", const QString &ckjv = "c1", const QString &kjv = "k1",
                 const QString &cro = "x1")
    {
        m_svc->setOperation("Message.Setting.Wechat",
                            test::settingsObject(message, m_ckjvUrl, ckjv, m_kjvUrl, kjv, m_croUrl, cro));
    }
    // Stands for the end of the process: the preferences instance goes and the databases are
    // closed, while the files stay. What is read next has to come from disk.
    void restart()
    {
        Preferences::resetInstance();
        runSync(SqliteDatabase::closeAll());
    }
    // Names partial downloads and SQLite side files still in the documents folder. Finished
    // databases do not match the patterns, so an empty result means that a download cleaned up
    // after itself.
    QStringList leftovers() const
    {
        // The catalog database is open in WAL mode; its journals are not leftovers.
        QStringList l =
            QDir(m_home->documents()).entryList({"*.downloading", "*-wal", "*-shm", "*-journal"}, QDir::Files);
        l.removeIf([](const QString &n) { return n.startsWith("orvella_db_2.0.0.db"); });
        return l;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("orvella");
        // Short enough for the stall rows to end quickly, yet above the 400 ms delay used for the
        // slow reply further down, which has to arrive instead of timing out.
        BootLoad::setRequestTimeoutMs(500);
        setContentDownloadTimeoutMs(500);
    }

    // The order matters: the service must exist before files are added to it, addFile() yields the
    // addresses, and publish() needs those addresses.
    void init()
    {
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
        m_svc = std::make_unique<FakeService>();
        // A process-wide option, which is why cleanup() clears it again.
        AppOptions::current().catalogUrl = m_svc->baseUrl().toString();
        // Each database carries its own marker text, so a test can tell which file and which
        // edition of it is installed.
        m_ckjv = test::makeMarkerDatabase("ckjv-1");
        m_kjv = test::makeMarkerDatabase("kjv-1");
        m_cro = test::makeMarkerDatabase("cro-1");
        m_ckjvUrl = m_svc->addFile("/db/bible-ckjv.db", m_ckjv).toString();
        m_kjvUrl = m_svc->addFile("/db/bible-kjv.db", m_kjv).toString();
        m_croUrl = m_svc->addFile("/db/message-crossrefs.db", m_cro).toString();
        // The three message lists have different lengths, 30, 5 and 7, so a row count alone shows
        // which one was loaded.
        m_svc->setOperation("Message.Message.List", test::messageCatalog(30, "zh", m_svc->baseUrl()));
        m_svc->setOperation("Message.Message128.List", test::messageCatalog(5, "zh", m_svc->baseUrl()));
        m_svc->setOperation("Message.Messageen.List", test::messageCatalog(7, "en", m_svc->baseUrl()));
        m_svc->setOperation("Hymns.Hymns.List", test::hymnCatalog(m_svc->baseUrl()));
        publish();
    }

    // Databases are closed before the service goes, and before the next init() replaces the home
    // that holds their files.
    void cleanup()
    {
        restart();
        m_svc.reset();
        AppOptions::current().catalogUrl.clear();
    }

    // Follows one installation through a first start, a start with nothing new, a lost file and a
    // changed version. The request log is cleared before each later step, so each comparison
    // covers that step alone.
    void firstStartThenSecondStart()
    {
        runSync(sysInit());
        // Defaults, except what the catalog check stored over them.
        const QHash<QString, QString> fromService = {{"messageVersion", "1.0"},
                                                     {"ckjvBibleVer", "c1"},
                                                     {"ckjvBibleUrl", m_ckjvUrl},
                                                     {"kjvBibleVer", "k1"},
                                                     {"kjvBibleUrl", m_kjvUrl}};
        // A default added or removed changes this number, and the loop below then covers a
        // different set of keys.
        QCOMPARE(startupDefaults().size(), 19);
        // The lookup falls back to the default itself: a key named in the table above must hold
        // the service's value, and the others must still hold what the defaults give.
        for (const auto &kv : startupDefaults())
            QCOMPARE(prefs().getString(kv.first), std::optional<QString>(fromService.value(kv.first, kv.second)));
        QCOMPARE(prefs().getBool("hasSettings"), std::optional<bool>(true));
        QCOMPARE(prefs().getString("message_cro_ver"), std::optional<QString>("x1"));

        // The three databases, byte for byte, and nothing left over.
        QCOMPARE(fileBytes(docs("bible-ckjv.db")), m_ckjv);
        QCOMPARE(fileBytes(docs("bible-kjv.db")), m_kjv);
        QCOMPARE(fileBytes(docs("message-crossrefs.db")), m_cro);
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(runSync(SqlManager().queryCount()), 30);
        QCOMPARE(runSync(SqlManager().queryList("hymns")).size(), 3);

        // A second start: the user's change stays, and only the hymn and settings requests go out.
        prefs().setString("themeMode", "dark");
        // The changed theme has to survive a reload from disk, and the defaults applied by the
        // next start must not overwrite it.
        restart();
        m_svc->clearRequests();
        runSync(sysInit());
        QCOMPARE(prefs().getString("themeMode"), std::optional<QString>("dark"));
        // The comparison includes the order: hymns first, then settings. Versions are unchanged,
        // the files are present and the catalog has its rows, so neither the message list nor a
        // database is requested.
        QCOMPARE(m_svc->requests(), QStringList({"GET /?s=Hymns.Hymns.List", "GET /?s=Message.Setting.Wechat"}));

        // A deleted database is downloaded again; a lowered version is downloaded again.
        QFile::remove(docs("bible-kjv.db"));
        m_svc->clearRequests();
        runSync(BootLoad().checkMessage());
        // The stored version still equals the published k1, so the missing file alone causes this
        // download, and the other two databases are left as they are.
        QCOMPARE(m_svc->requests(), QStringList({"GET /?s=Message.Setting.Wechat", "GET /db/bible-kjv.db"}));
        QCOMPARE(fileBytes(docs("bible-kjv.db")), m_kjv);

        // The published c0 sorts below the stored c1, yet the file is fetched and c0 is stored:
        // versions are compared for being different, not for being newer. This lets the service go
        // back to an earlier edition.
        publish("1.0", "c0", "k1", "x1");
        m_svc->clearRequests();
        runSync(BootLoad().checkMessage());
        QCOMPARE(m_svc->requests(), QStringList({"GET /?s=Message.Setting.Wechat", "GET /db/bible-ckjv.db"}));
        QCOMPARE(prefs().getString("ckjvBibleVer"), std::optional<QString>("c0"));
    }

    // The preferences keep the version of the catalog last stored, the database may not keep
    // the catalog: a lost or new database file, or an emptied table, is filled at the next start.
    void anEmptyCatalogIsReloadedWhateverTheStoredVersion_data()
    {
        QTest::addColumn<bool>("fileLost");
        QTest::newRow("the database file lost") << true;
        QTest::newRow("the table emptied") << false;
    }
    void anEmptyCatalogIsReloadedWhateverTheStoredVersion()
    {
        QFETCH(bool, fileLost);
        runSync(sysInit());
        QCOMPARE(runSync(SqlManager().queryCount()), 30);
        QCOMPARE(prefs().getString("messageVersion"), std::optional<QString>("1.0"));
        if (fileLost) {
            // The connections are closed before the files are removed, so no open handle keeps the
            // old database in use.
            restart();
            // The write-ahead log and its index go with the main file, since rows could otherwise
            // remain in the log.
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(docs(QStringLiteral("orvella_db_2.0.0.db") + suffix));
        } else {
            // Here the file and its schema stay and only the rows go, so the reload has to be
            // decided by the content of the table and not by whether the file exists.
            runSync(SqlManager().deleteAll("message"));
        }
        restart();
        m_svc->clearRequests();
        runSync(sysInit());
        // The stored and published versions are both 1.0, so a version comparison alone would skip
        // this request. The empty table is what brings it about.
        QVERIFY2(m_svc->requests().contains("GET /?s=Message.Message.List"), qPrintable(m_svc->requests().join(", ")));
        QCOMPARE(runSync(SqlManager().queryCount()), 30);
        QCOMPARE(prefs().getString("messageVersion"), std::optional<QString>("1.0"));

        // With its rows back and the version unchanged, the catalog is not asked for again.
        restart();
        m_svc->clearRequests();
        runSync(sysInit());
        QVERIFY(!m_svc->requests().contains("GET /?s=Message.Message.List"));
    }

    void startWithoutServiceIsQuiet()
    {
        // With no address configured the start still completes: defaults are stored, the catalog
        // stays empty and no request reaches the service.
        AppOptions::current().catalogUrl.clear();
        runSync(sysInit());
        QCOMPARE(prefs().getString("messageVersion"), std::optional<QString>("0.0.0"));
        QVERIFY(m_svc->requests().isEmpty());
        QCOMPARE(runSync(SqlManager().queryCount()), 0);

        // A stalled service ends by the time-out, also quietly.
        AppOptions::current().catalogUrl = m_svc->baseUrl().toString();
        // Both requests of a start are stalled, so the start has to get past two time-outs of 500
        // ms and still return normally.
        m_svc->setFault("Hymns.Hymns.List", FakeService::Fault::Stall);
        m_svc->setFault("Message.Setting.Wechat", FakeService::Fault::Stall);
        runSync(sysInit());
        QCOMPARE(prefs().getString("messageVersion"), std::optional<QString>("0.0.0"));
        // The settings reply did not arrive, so nothing from it may have been stored, not even its
        // first fields.
        QVERIFY(!prefs().contains("ai_base_url"));
    }

    // Fixes the order within a start: the audio hook runs before the defaults are stored, then the
    // restore hook gets the saved playback rows, and the first network request comes after that. A
    // slow service therefore cannot hold up the restored playback.
    void restoreHookRunsBeforeTheCatalogRequests()
    {
        runSync(SqlManager().insertByMap("playBack", {{"id", 3}, {"time", "8"}}));
        QStringList seen;
        // The presence of "hasSettings" tells whether the defaults have been written yet; at this
        // point it must still be absent.
        sysInitAudioHook() = [this, &seen] {
            seen << (prefs().contains("hasSettings") ? "audio after defaults" : "audio first");
        };
        // Records the number of rows handed over and the number of requests seen so far, here "1"
        // for the row inserted above and "0".
        sysInitRestoreHook() = [this, &seen](SqlRows rows) -> QCoro::Task<> {
            seen << QString::number(rows.size()) << QString::number(m_svc->requests().size());
            co_return;
        };
        runSync(sysInit());
        // The hooks are global and refer to the local list, so they are cleared before this
        // function can return. That includes the early return QCOMPARE makes on failure, which is
        // why it comes afterwards.
        sysInitRestoreHook() = nullptr;
        sysInitAudioHook() = nullptr;
        QCOMPARE(seen, QStringList({"audio first", "1", "0"}));
    }

    void settingsStoredAsMapped_data()
    {
        // A row edits the full settings object, first by replacing fields and then by removing
        // some, and names just the keys it wants checked.
        QTest::addColumn<QJsonObject>("changes"); // fields over the full settings object
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QVariantMap>("expected"); // key -> text, or invalid for absent
        QTest::newRow("all fields") << QJsonObject() << QStringList()
                                    << QVariantMap{{"ai_base_url", "http://agent.invalid"},
                                                   {"agent_id", "agent-1"},
                                                   {"message_zh_ver", "1.0.0"},
                                                   {"message_zh_url", "http://db.invalid/message-zh.db"},
                                                   {"message_en_ver", "1.0.1"},
                                                   {"message_en_url", "http://db.invalid/message-en.db"},
                                                   {"bibleImg", "http://img.invalid/bible.png"},
                                                   {"bibleArtist", "Reader"}};
        // Without English fields, the English keys take the version and address of the Chinese
        // message database.
        QTest::newRow("english falls back")
            << QJsonObject() << QStringList({"messageEnVer", "messageEnUrl"})
            << QVariantMap{{"message_en_ver", "1.0.0"}, {"message_en_url", "http://db.invalid/message-zh.db"}};
        // With neither language offered, the keys are stored as empty text. They are not left out,
        // so a reader finds the key and an empty value.
        QTest::newRow("none offered") << QJsonObject()
                                      << QStringList({"messageEnVer", "messageEnUrl", "messageZhVer", "messageZhUrl",
                                                      "messageCrossrefsUrl"})
                                      << QVariantMap{{"message_en_ver", ""},
                                                     {"message_en_url", ""},
                                                     {"message_zh_ver", ""},
                                                     {"message_zh_url", ""},
                                                     {"message_cro_url", ""}};
        // Numbers in the version fields are accepted and stored as their shortest text: 3 gives
        // "3" and 2.5 gives "2.5".
        QTest::newRow("numbers as text") << QJsonObject{{"messageZhVer", 3}, {"messageEnVer", 2.5}} << QStringList()
                                         << QVariantMap{{"message_zh_ver", "3"}, {"message_en_ver", "2.5"}};
        // The fields are taken in sequence and a missing required one ends the work. The service
        // address that precedes the agent id is stored, the message fields that follow are not,
        // and the catalog version stays at its default.
        QTest::newRow("no agent id") << QJsonObject() << QStringList({"agentId"})
                                     << QVariantMap{{"ai_base_url", "http://agent.invalid"},
                                                    {"agent_id", QVariant()},
                                                    {"message_zh_ver", QVariant()},
                                                    {"messageVersion", "0.0.0"}};
        // Unlike the version fields, the agent id must be text: the number 5 counts as missing and
        // is not converted.
        QTest::newRow("agent id not text")
            << QJsonObject{{"agentId", 5}} << QStringList()
            << QVariantMap{{"ai_base_url", "http://agent.invalid"}, {"agent_id", QVariant()}};
        // The same stop, later in the sequence: the picture is stored, the artist is absent, and
        // the catalog version and Bible address keep their defaults.
        QTest::newRow("no bible artist") << QJsonObject() << QStringList({"bibleArtist"})
                                         << QVariantMap{{"bibleImg", "http://img.invalid/bible.png"},
                                                        {"bibleArtist", QVariant()},
                                                        {"messageVersion", "0.0.0"},
                                                        {"ckjvBibleUrl", ""}};
        // The artist is the last value taken here. Without a catalog version the databases'
        // addresses are not stored either.
        QTest::newRow("no catalog version")
            << QJsonObject() << QStringList({"message"})
            << QVariantMap{{"bibleArtist", "Reader"}, {"messageVersion", "0.0.0"}, {"ckjvBibleUrl", ""}};
    }
    void settingsStoredAsMapped()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(QVariantMap, expected);
        // The defaults are stored first, so a key that the check leaves alone reads as "0.0.0" or
        // empty text, while a key without a default is absent. The expected values depend on that
        // difference.
        runSync(initSettings());
        QJsonObject s = test::settingsObject("1.0", m_ckjvUrl, "c1", m_kjvUrl, "k1", m_croUrl, "x1");
        for (auto it = changes.begin(); it != changes.end(); ++it)
            s.insert(it.key(), it.value());
        for (const QString &r : removed)
            s.remove(r);
        m_svc->setOperation("Message.Setting.Wechat", s);
        runSync(BootLoad().checkMessage());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // An invalid expected value asks for the key to be absent, which is not the same as
            // holding empty text.
            if (it.value().isValid())
                QCOMPARE(prefs().getString(it.key()), std::optional<QString>(it.value().toString()));
            else
                QVERIFY2(!prefs().contains(it.key()), qPrintable(it.key()));
        }
    }

    void catalogRowsFieldByField_data()
    {
        // The stored source picks both the operation requested and the category written into the
        // rows. The 32k and 128k lists share a category, and an absent or unknown source behaves
        // like 32k.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("category");
        QTest::newRow("32k") << "32k"
                             << "Message.Message.List"
                             << "message-zh";
        QTest::newRow("128k") << "128k"
                              << "Message.Message128.List"
                              << "message-zh";
        QTest::newRow("32ke") << "32ke"
                              << "Message.Messageen.List"
                              << "message-en";
        QTest::newRow("absent") << ""
                                << "Message.Message.List"
                                << "message-zh";
        QTest::newRow("unknown") << "64k"
                                 << "Message.Message.List"
                                 << "message-zh";
    }
    void catalogRowsFieldByField()
    {
        QFETCH(QString, source);
        QFETCH(QString, operation);
        QFETCH(QString, category);
        // An empty source in the table means the key is not written at all, so that row tests a
        // missing preference.
        if (!source.isEmpty())
            prefs().setString("source", source);
        QJsonArray items;
        items.append(test::messageItem(41, "20010101", "标题", "2001", m_svc->baseUrl()));
        // The second item departs from the usual shape: its number is not text, and one column is
        // missing.
        QJsonObject odd = test::messageItem(42, "x", "t", "2002");
        odd.insert("number", 20020202); // a number for a text column is kept as its text
        odd.remove("lyric2");
        items.append(odd);
        m_svc->setOperation(operation, items);
        QVERIFY(runSync(BootLoad().load()));
        // Exactly one request may go out, and it must be for the operation that belongs to the
        // source.
        QCOMPARE(m_svc->requests(), QStringList({"GET /?s=" + operation}));
        const SqlRows rows = runSync(SqlManager().queryList("message"));
        QCOMPARE(rows.size(), 2);
        const QJsonObject src = items[0].toObject();
        const SqlRow &r = rows[0];
        QCOMPARE(r["id"].toLongLong(), 41);
        QCOMPARE(r["category"].toString(), category);
        QCOMPARE(r["number"].toString(), src["number"].toString());
        QCOMPARE(r["title"].toString(), src["title"].toString());
        // Three columns are named differently from the fields they come from: speaker fills
        // artist, address fills license, and year fills album.
        QCOMPARE(r["artist"].toString(), src["speaker"].toString());
        QCOMPARE(r["license"].toString(), src["address"].toString());
        QCOMPARE(r["album"].toString(), src["year"].toString());
        QCOMPARE(r["artUri"].toString(), src["artUri"].toString());
        QCOMPARE(r["url"].toString(), src["url"].toString());
        QCOMPARE(r["lyric1"].toString(), src["lyric1"].toString());
        QCOMPARE(r["lyric2"].toString(), QString(""));
        QCOMPARE(rows[1]["number"].toString(), QString("20020202"));
        // A field missing from the item is stored as NULL and does not make the load fail.
        QVERIFY(rows[1]["lyric2"].isNull());
    }

    void idsPast2Pow53StayApart_data()
    {
        QTest::addColumn<QByteArray>("ids");
        QTest::addColumn<QList<qint64>>("expected");
        // A double holds 53 significant bits, so 9007199254740993 would round to 9007199254740992.
        // Ids read through a double would make these two rows collide.
        QTest::newRow("2^53 and 2^53+1") << QByteArray("9007199254740992, 9007199254740993")
                                         << QList<qint64>{9007199254740992LL, 9007199254740993LL};
        // The ends of the signed 64-bit range must both pass. The expected list is in ascending
        // order because the result is sorted before the comparison.
        QTest::newRow("largest and smallest")
            << QByteArray("9223372036854775807, -9223372036854775808")
            << QList<qint64>{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
        // A number written as a real is accepted as an id when it is whole and exactly
        // representable: 7e0 is 7, and the other value is 2^53 - 1.
        QTest::newRow("whole reals below 2^53")
            << QByteArray("9007199254740991.0, 7e0") << QList<qint64>{7, 9007199254740991LL};
    }
    void idsPast2Pow53StayApart()
    {
        QFETCH(QByteArray, ids);
        QFETCH(QList<qint64>, expected);
        // The reply is put together as text, because spellings such as 7e0 or a trailing .0 would
        // not survive building it from JSON values.
        QByteArray items;
        for (const QByteArray &id : ids.split(','))
            items += (items.isEmpty() ? "" : ",") + QByteArray(R"({"id": )") + id.trimmed() + R"(, "number": "n"})";
        m_svc->setOperationRaw("Message.Message.List", R"({"data": [)" + items + "]}");
        QVERIFY(runSync(BootLoad().load()));
        const SqlRows rows = runSync(SqlManager().queryList("message"));
        QList<qint64> got;
        for (const SqlRow &r : rows)
            got.append(r["id"].toLongLong());
        // The query order is not what is tested, so both sides are brought into ascending order.
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
    }

    // A row without an id may come before one whose id is the next SQLite would assign: both
    // stay, the given ids are kept, and the rows without one take ids nobody gave.
    void rowsWithoutAnIdKeepTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QList<qint64>>("given");
        QTest::addColumn<int>("count");
        // In an empty table SQLite gives the first row without an id the value 1, which the second
        // item then claims. Inserting the items strictly in turn would make them collide.
        QTest::newRow("missing, then 1") << QByteArray(R"({"number": "a"}, {"id": 1, "number": "b"})")
                                         << QList<qint64>{1} << 2;
        // The same clash twice inside one list: after 5 the next assigned id would be 6, and after
        // 6 it would be 7, and both are given by later items.
        QTest::newRow("5, missing, 6, missing, 7")
            << QByteArray(R"({"id": 5, "number": "a"}, {"number": "b"}, {"id": 6, "number": "c"},)"
                          R"( {"number": "d"}, {"id": 7, "number": "e"})")
            << QList<qint64>{5, 6, 7} << 5;
        // An explicit null is treated like a missing id.
        QTest::newRow("null id, then 1") << QByteArray(R"({"id": null, "number": "a"}, {"id": 1, "number": "b"})")
                                         << QList<qint64>{1} << 2;
    }
    void rowsWithoutAnIdKeepTheirPlace()
    {
        QFETCH(QByteArray, items);
        QFETCH(QList<qint64>, given);
        QFETCH(int, count);
        m_svc->setOperationRaw("Message.Message.List", R"({"data": [)" + items + "]}");
        QVERIFY(runSync(BootLoad().load()));
        const SqlRows rows = runSync(SqlManager().queryList("message"));
        QCOMPARE(rows.size(), count);
        QSet<qint64> ids;
        QStringList numbers;
        for (const SqlRow &r : rows) {
            ids.insert(r["id"].toLongLong());
            numbers << r["number"].toString();
        }
        // As many different ids as items: no row shares or has taken over another's id.
        QCOMPARE(ids.size(), count);
        // An id present in the reply must be kept exactly, so it is the rows without one that have
        // to make way.
        for (qint64 id : given)
            QVERIFY(ids.contains(id));
        numbers.sort();
        QCOMPARE(numbers.size(), count);
        // Different numbers as well as different ids show that each item's content is still there
        // and that none was overwritten by another.
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), count);
    }

    // Two loads overlap. The first asks for the 32k list and is answered late; the second asks for
    // the English list and finishes first. The late reply must be dropped, since the source it was
    // requested for is no longer the chosen one.
    void aSlowReplyForTheOldSourceDoesNotWin()
    {
        prefs().setString("source", "32k");
        m_svc->setDelay("Message.Message.List", 400);
        // The task starts running when it is called, so its request is made for 32k before the
        // preference changes on the next line.
        auto slow = BootLoad().load();
        prefs().setString("source", "32ke");
        QVERIFY(runSync(BootLoad().load()));
        // The delayed load reports false although its reply arrived intact. The task can only be
        // moved, so it is handed over.
        QVERIFY(!runSync(std::move(slow)));
        const SqlRows rows = runSync(SqlManager().queryList("message"));
        // The 7 English rows remain; had the late reply won, there would be 30 rows of the other
        // category.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0]["category"].toString(), QString("message-en"));
    }

    void hymnRows()
    {
        QVERIFY(runSync(BootLoad().hymns()));
        const SqlRows rows = runSync(SqlManager().queryList("hymns"));
        const QJsonArray src = test::hymnCatalog(m_svc->baseUrl());
        QCOMPARE(rows.size(), src.size());
        // Compares row and source item by position, so the stored order must follow the order of
        // the reply.
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject o = src[i].toObject();
            QCOMPARE(rows[i]["id"].toLongLong(), o["id"].toInteger());
            for (const char *c : {"category", "number", "title", "artist", "album", "license", "artUri", "url",
                                  "hymnPic", "lyric1", "lyric2"})
                QCOMPARE(rows[i][c].toString(), o[c].toString());
        }
        // A well-formed empty list is a successful answer and is applied as such, unlike the
        // malformed replies of the next test, which change nothing.
        m_svc->setOperation("Hymns.Hymns.List", QJsonArray());
        QVERIFY(runSync(BootLoad().hymns())); // an empty list empties the table
        QCOMPARE(runSync(SqlManager().queryList("hymns")).size(), 0);
    }

    void badRepliesLoseNothing_data()
    {
        // A row sets one of two things: a fault other than 0 makes the service misbehave, while 0
        // means that the body is served as it stands.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("invalid json") << int(FakeService::Fault::InvalidJson) << QByteArray();
        QTest::newRow("status 500") << int(FakeService::Fault::Status500) << QByteArray();
        QTest::newRow("stall") << int(FakeService::Fault::Stall) << QByteArray();
        QTest::newRow("cut") << int(FakeService::Fault::CutBody) << QByteArray();
        QTest::newRow("data object") << 0 << QByteArray(R"({"data": {"id": 1}})");
        QTest::newRow("data missing") << 0 << QByteArray(R"({"items": []})");
        QTest::newRow("not an object") << 0 << QByteArray(R"([1, 2])");
        // A good item comes before the bad one, here and in the rows below. If items were stored
        // as they were read, a row with id 9 would be left behind, or the old rows would be gone.
        QTest::newRow("item not an object") << 0 << QByteArray(R"({"data": [{"id": 9, "number": "n"}, 5]})");
        // 1e300 is a whole number but far outside 64 bits, so being whole is not enough: the range
        // has to be checked before the conversion.
        QTest::newRow("id 1e300") << 0 << QByteArray(R"({"data": [{"id": 9, "number": "n"}, {"id": 1e300}]})");
        QTest::newRow("id -1e300") << 0 << QByteArray(R"({"data": [{"id": 9, "number": "n"}, {"id": -1e300}]})");
        // The value is 2^64, which is twice the first value above the signed range. It must be
        // refused and not wrap round to some other id.
        QTest::newRow("id real at 2^64")
            << 0 << QByteArray(R"({"data": [{"id": 9, "number": "n"}, {"id": 1.8446744073709552e19}]})");
        QTest::newRow("id with a fraction") << 0 << QByteArray(R"({"data": [{"id": 9, "number": "n"}, {"id": 2.5}]})");
        // Written as an integer, but beyond 9223372036854775807, so it has no exact 64-bit value.
        QTest::newRow("id beyond a 64-bit integer")
            << 0 << QByteArray(R"({"data": [{"id": 9, "number": "n"}, {"id": 99999999999999999999}]})");
        // This text gets as far as the database and is refused there. The rows already replaced in
        // the same load must then come back.
        QTest::newRow("insert fails") << 0
                                      << QByteArray(R"({"data": [{"id": 9, "number": "n"}, {"id": "not a number"}]})");
    }
    void badRepliesLoseNothing()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        // Establishes what may not be lost: 30 messages stored under version 1.0, and the hymns.
        runSync(initSettings());
        runSync(BootLoad().checkMessage());
        QCOMPARE(runSync(SqlManager().queryCount()), 30);
        QVERIFY(runSync(BootLoad().hymns()));

        // A newer version makes the catalog due. Without it the check would not request the
        // message list and the bad reply would go untested.
        publish("2.0");
        for (const char *op : {"Message.Message.List", "Hymns.Hymns.List"}) {
            if (fault)
                m_svc->setFault(op, FakeService::Fault(fault));
            else
                m_svc->setOperationRaw(op, body);
        }
        QVERIFY(!runSync(BootLoad().hymns()));
        runSync(BootLoad().checkMessage());
        // The old rows are intact in both tables, so a load clears them only as part of a
        // replacement that succeeds as a whole.
        QCOMPARE(runSync(SqlManager().queryCount()), 30);
        QCOMPARE(runSync(SqlManager().queryList("hymns")).size(), 3);
        // The catalog did not arrive, so its version is not taken: the next check tries again.
        QCOMPARE(prefs().getString("messageVersion"), std::optional<QString>("1.0"));
        // The version still reads 1.0 while 2.0 is published, so this check repeats the request.
        // The 4 rows it brings take the place of the 30 and are not added to them.
        m_svc->clearFaults();
        m_svc->setOperation("Message.Message.List", test::messageCatalog(4));
        runSync(BootLoad().checkMessage());
        QCOMPARE(prefs().getString("messageVersion"), std::optional<QString>("2.0"));
        QCOMPARE(runSync(SqlManager().queryCount()), 4);
    }

    void failedDownloadsKeepTheOldDatabase_data()
    {
        QTest::addColumn<int>("fault");
        // The word "truncate" is not served itself: the test replaces it with half of a real
        // database.
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("cut") << int(FakeService::Fault::CutBody) << QByteArray();
        QTest::newRow("500") << int(FakeService::Fault::Status500) << QByteArray();
        QTest::newRow("stall") << int(FakeService::Fault::Stall) << QByteArray();
        QTest::newRow("not sqlite") << 0 << QByteArray("<html>maintenance</html>");
        QTest::newRow("empty") << 0 << QByteArray();
        QTest::newRow("truncated sqlite") << 0 << QByteArray("truncate");
    }
    void failedDownloadsKeepTheOldDatabase()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, replacement);
        runSync(initSettings());
        runSync(BootLoad().checkMessage());
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("ckjv-1"));

        // Only this Bible's version changes, so the check downloads this one file and the fault or
        // replacement applies to nothing else.
        publish("1.0", "c2");
        if (fault) {
            m_svc->setFault("/db/bible-ckjv.db", FakeService::Fault(fault));
        } else {
            QByteArray bytes = replacement;
            if (bytes == "truncate") {
                // 500 rows of 200 hex characters make roughly 100 KB, spread over many pages. Cut
                // in half, the file still begins with a valid SQLite header, so looking at the
                // header alone would accept it.
                bytes = test::makeSqliteDatabase({"CREATE TABLE big(v TEXT)",
                                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                                  "WHERE i<500) INSERT INTO big SELECT hex(randomblob(100)) FROM n"});
                bytes.truncate(bytes.size() / 2);
            }
            m_svc->addFile("/db/bible-ckjv.db", bytes);
        }
        runSync(BootLoad().checkMessage());
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("ckjv-1"));
        // Keeping c1 is what makes the next check try again: storing c2 now would mark the old
        // file as current.
        QCOMPARE(prefs().getString("ckjvBibleVer"), std::optional<QString>("c1"));
        QCOMPARE(leftovers(), QStringList());

        // The next check downloads again and takes the new version.
        m_svc->clearFaults();
        // Served at the same address, with c2 still published. No new version is needed for the
        // retry.
        m_svc->addFile("/db/bible-ckjv.db", test::makeMarkerDatabase("ckjv-2"));
        runSync(BootLoad().checkMessage());
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("ckjv-2"));
        QCOMPARE(prefs().getString("ckjvBibleVer"), std::optional<QString>("c2"));
    }

    // A content download past its bound fails as it arrives, whether the reply announces its
    // length, sends none, or never ends: the working file stays, the part goes, and an endless
    // reply is cut off soon after the bound instead of filling the disk.
    void downloadsPastTheBoundKeepTheOldDatabase_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("announced") << "announced";
        QTest::newRow("unannounced") << "unannounced";
        QTest::newRow("endless") << "endless";
    }
    void downloadsPastTheBoundKeepTheOldDatabase()
    {
        QFETCH(QString, shape);
        // One MiB, or 1,048,576 bytes. The database below holds 1500 blobs of 1000 bytes, so it
        // passes the bound by its content alone.
        constexpr qint64 kBound = 1024 * 1024;
        // A whole database that would pass every check but its size.
        const QByteArray big = test::makeSqliteDatabase(
            {"CREATE TABLE marker(v TEXT)", "INSERT INTO marker VALUES('big')", "CREATE TABLE pad(v BLOB)",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1500) "
             "INSERT INTO pad SELECT randomblob(1000) FROM n"});
        // Guards the test itself: a smaller file would be accepted, and the failure expected below
        // would not come from the bound.
        QVERIFY(big.size() > kBound);
        auto written = std::make_shared<qint64>(0); // the sockets may outlive this function
        // Writes the response by hand onto the socket, which gives control over the length header
        // and over when the body ends. The counter is shared because the lambdas can run after the
        // test function has returned.
        m_svc->setSocketPrefix("/big/", [&big, shape, written](QTcpSocket *socket, const FakeService::Request &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n");
            // With a length the client can refuse before reading the body. In the other two shapes
            // it has to count the bytes as they come in.
            if (shape == "announced")
                socket->write("Content-Length: " + QByteArray::number(big.size()) + "\r\n");
            socket->write("\r\n");
            // Closing sends what is still queued first. For the reply without a length, the close
            // is also what marks the end of the body.
            if (shape != "endless") {
                socket->write(big);
                socket->disconnectFromHost();
                return;
            }
            // The database, then zeros whenever the last piece has gone out, until the client
            // hangs up or 128 times the bound has gone.
            socket->write(big);
            const QByteArray piece(256 * 1024, '\0');
            // Sends the next piece only once the previous data has left, so memory use on this
            // side stays at about one piece and the counter follows what the client has really let
            // through.
            auto feed = [socket, piece, written] {
                if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
                    return;
                // Stops after 128 MiB, so the test still ends if the client does not hang up.
                if (*written >= 128 * kBound) {
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(piece);
                *written += piece.size();
            };
            // The signal drives the loop: each piece that goes out triggers the next. The socket
            // is also the context object, so the connection ends with it.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
            feed();
        });
        // Installs the working file under the normal bound. The oversized download aims at the
        // same file name and could therefore replace it.
        QVERIFY(runSync(BootLoad().downBible(m_ckjvUrl)));
        setContentDownloadMaxBytes(kBound);
        const QString url = m_svc->baseUrl().toString() + "/big/bible-ckjv.db";
        const bool ok = runSync(BootLoad().downBible(url));
        // The bound applies to the whole process, so it is put back before the checks, which leave
        // the function when they fail.
        setContentDownloadMaxBytes(kMaxContentDatabaseBytes);
        QVERIFY(!ok);
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("ckjv-1"));
        QCOMPARE(leftovers(), QStringList());
        // The client must have hung up long before the 128 MiB at which the server stops by
        // itself.
        if (shape == "endless")
            // What the sockets' buffers on both sides take comes on top of the bound.
            QVERIFY2(*written < kBound + 32 * 1024 * 1024, qPrintable(QString::number(*written)));
    }

    // What a kill or a crash during a download left goes at the next start; a partial file that
    // a download of this run writes stays, and so does anything else.
    void leftoverPartialFilesGoAtStart()
    {
        const QString temp = folders::temporaryDir();
        // Covers finished names followed by either partial suffix, the SQLite side files of such
        // parts, a name the application no longer uses, and a numbered part in the temporary
        // folder.
        const QStringList left = {
            docs("bible-ckjv.db.downloading"),       docs("bible-ckjv.db.downloading-journal"),
            docs("old-name.db.downloading"),         docs("bible-kjv.db.bible-download"),
            docs("bible-kjv.db.bible-download-wal"), QDir(temp).filePath("message-zh-12.lrc.3.downloading")};
        // The first has a partial file's name but is claimed below, the second only contains the
        // suffix in the middle, and the third is a finished file.
        const QStringList kept = {docs("other.db.downloading"), docs("notes.downloading.txt"),
                                  QDir(temp).filePath("message-zh-12.lrc")};
        for (const QString &path : left + kept) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("partial");
        }
        // The claim lasts as long as this variable, so it must still be in scope while the start
        // cleans up. Without it, this file would go like the others.
        const files::PartialFileClaim running(docs("other.db.downloading"));
        runSync(sysInit());
        for (const QString &path : left)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString &path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // A new address that names another file: once the new file is installed, the old one goes;
    // while the new one fails, the old one stays.
    void aFileReplacedUnderANewNameGoes()
    {
        runSync(initSettings());
        runSync(BootLoad().checkMessage());
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("ckjv-1"));

        // The address changes before publish() reads it, and the file name changes with it, so
        // this download does not overwrite the old file and the old one has to be removed
        // separately.
        m_ckjvUrl = m_svc->baseUrl().toString() + "/v2/bible-ckjv-2.db";
        m_svc->addFile("/v2/bible-ckjv-2.db", test::makeMarkerDatabase("ckjv-2"));
        // The first attempt fails, to show that the old file is not removed on the strength of the
        // new address alone.
        m_svc->setFault("/v2/bible-ckjv-2.db", FakeService::Fault::Status500);
        publish("1.0", "c2");
        runSync(BootLoad().checkMessage());
        QVERIFY(!QFile::exists(docs("bible-ckjv-2.db")));
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("ckjv-1"));

        m_svc->clearFaults();
        runSync(BootLoad().checkMessage());
        QCOMPARE(markerOf(docs("bible-ckjv-2.db")), QString("ckjv-2"));
        // Removed only now that the new file is in place. At no point between the two checks is
        // there no usable file.
        QVERIFY(!QFile::exists(docs("bible-ckjv.db")));
        // The removal is limited to the database that was replaced; the other two keep their
        // files.
        QCOMPARE(markerOf(docs("bible-kjv.db")), QString("kjv-1"));
        QCOMPARE(markerOf(docs("message-crossrefs.db")), QString("cro-1"));
        QCOMPARE(leftovers(), QStringList());
    }

    void replacingAnOpenDatabase()
    {
        QVERIFY(runSync(BootLoad().downBible(m_ckjvUrl)));
        SqlOpenOptions ro;
        // This connection is still held while the same file is downloaded again below.
        auto db = runSync(SqliteDatabase::open(docs("bible-ckjv.db"), ro));
        QCOMPARE(runSync(db->query("SELECT v FROM marker"))[0]["v"].toString(), QString("ckjv-1"));
        m_svc->addFile("/db/bible-ckjv.db", test::makeMarkerDatabase("ckjv-2"));
        QVERIFY(runSync(BootLoad().downBible(m_ckjvUrl)));
        // Opening the path again must reach the new content. A connection reused from before the
        // replacement would still answer "ckjv-1".
        auto again = runSync(SqliteDatabase::open(docs("bible-ckjv.db"), ro));
        QCOMPARE(runSync(again->query("SELECT v FROM marker"))[0]["v"].toString(), QString("ckjv-2"));
    }

    void aSecondRequestJoinsTheRunningDownload()
    {
        // Neither task is awaited yet, so the first download is still running when the second call
        // asks for the same file.
        auto a = downloadContentDatabase(m_kjvUrl, "bible-kjv.db");
        auto b = downloadContentDatabase(m_kjvUrl, "bible-kjv.db");
        QVERIFY(contentDownloadRunning(docs("bible-kjv.db")));
        // The later caller is awaited first and still gets a result of its own; the log then shows
        // that one request served both.
        QVERIFY(runSync(std::move(b)));
        QVERIFY(runSync(std::move(a)));
        QCOMPARE(m_svc->requests(), QStringList({"GET /db/bible-kjv.db"}));
        // An empty address fails straight away, even though the file from the download above is
        // there.
        QVERIFY(!runSync(downloadContentDatabase("", "bible-kjv.db")));
    }

    void contentFileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "http://h/x/bible-ckjv.db"
                               << "bible-ckjv.db";
        QTest::newRow("query ignored") << "http://h/x/a.db?v=2"
                                       << "a.db";
        // The name is percent-decoded before it is used, so the checks below have to apply to the
        // decoded text.
        QTest::newRow("decoded") << "http://h/x/my%20bible.db"
                                 << "my bible.db";
        QTest::newRow("trailing slash") << "http://h/x/"
                                        << "default.db";
        QTest::newRow("no path") << "http://h"
                                 << "default.db";
        // Decoding turns %2F into a slash, which would lead out of the folder. Such a name is
        // given up as a whole and not shortened to its last part.
        QTest::newRow("encoded slash") << "http://h/..%2F..%2Fx.db"
                                       << "default.db";
        QTest::newRow("encoded backslash") << "http://h/..%5Cx.db"
                                           << "default.db";
        QTest::newRow("dot dot") << "http://h/a/%2E%2E"
                                 << "default.db";
        QTest::newRow("drive") << "http://h/C:%5Cx.db"
                               << "default.db";
        QTest::newRow("colon") << "http://h/a:b.db"
                               << "default.db";
        // The application's own databases share the folder with the downloads, so their names are
        // refused, as are different spellings in capitals and the SQLite side files.
        QTest::newRow("catalog db") << "http://h/orvella_db_2.0.0.db"
                                    << "default.db";
        QTest::newRow("catalog db case") << "http://h/ORVELLA_DB_2.0.0.DB"
                                         << "default.db";
        QTest::newRow("catalog journal") << "http://h/orvella_db_2.0.0.db-wal"
                                         << "default.db";
        QTest::newRow("user db") << "http://h/orvella_user_data.db"
                                 << "default.db";
        QTest::newRow("older user db put aside") << "http://h/orvella_user_data.v2.db"
                                                 << "default.db";
        QTest::newRow("older user db put aside, counted") << "http://h/Orvella_User_Data.v3-1.db"
                                                          << "default.db";
        // A finished file with this ending would look like an interrupted download, which the next
        // start removes.
        QTest::newRow("partial file") << "http://h/a.db.downloading"
                                      << "default.db";
        // Windows reserves these names for devices whatever extension follows, so "NUL.db" would
        // not be an ordinary file there.
        QTest::newRow("device") << "http://h/NUL.db"
                                << "default.db";
        QTest::newRow("console input") << "http://h/CONIN$.db"
                                       << "default.db";
        QTest::newRow("console output") << "http://h/conout$"
                                        << "default.db";
        // The escapes decode to the superscript digits 1 and 3, which Windows also accepts in its
        // numbered port names.
        QTest::newRow("superscript com") << "http://h/COM%C2%B9.db"
                                         << "default.db";
        QTest::newRow("superscript lpt") << "http://h/lpt%C2%B3"
                                         << "default.db";
        // Decodes to "CON .db": the blank before the extension does not make it a different name.
        QTest::newRow("device blank extension") << "http://h/CON%20.db"
                                                << "default.db";
        // Beginning like a device name is not enough to be refused; the part before the extension
        // has to match as a whole.
        QTest::newRow("device-like name kept") << "http://h/CONSOLE.db"
                                               << "CONSOLE.db";
        QTest::newRow("246 bytes") << "http://h/" + QString(243, u'a') + ".db"
                                   << "default.db";
        // The longest name accepted: 232 letters and the 3 of ".db" make 235 bytes. One letter
        // more, in the next row, falls back to the default.
        QTest::newRow("235 bytes kept") << "http://h/" + QString(232, u'a') + ".db" << QString(232, u'a') + ".db";
        QTest::newRow("236 bytes") << "http://h/" + QString(233, u'a') + ".db"
                                   << "default.db";
        // 81 UTF-16 units but 237 bytes.
        QTest::newRow("chinese counted in bytes")
            << "http://h/" + QString::fromUtf8(QUrl::toPercentEncoding(QString(78, QChar(0x7ECF)))) + ".db"
            << "default.db";
        // Each of these characters takes 3 bytes in UTF-8, so 77 of them and ".db" make 234 bytes,
        // just inside the limit of 235.
        QTest::newRow("chinese within the bytes")
            << "http://h/" + QString::fromUtf8(QUrl::toPercentEncoding(QString(77, QChar(0x7ECF)))) + ".db"
            << QString(77, QChar(0x7ECF)) + ".db";
    }
    void contentFileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(contentFileName(url, "default.db"), name);
        // The fallback name is checked by the same rules. Where the address gives no usable name
        // and the fallback is bad too, the result is empty; where the address is good, the
        // fallback plays no part.
        QCOMPARE(contentFileName(url, "../bad.db"), name == "default.db" ? QString() : name);
    }

    void hostileAddressesStayInTheDocumentsFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("up and out") << "/..%2F..%2Fx.db";
        QTest::newRow("backslash") << "/..%5Cx.db";
        QTest::newRow("our catalog") << "/orvella_db_2.0.0.db";
        QTest::newRow("our user data") << "/orvella_user_data.db";
        QTest::newRow("our older user data") << "/orvella_user_data.v2.db";
        // Each content database keeps to its own names.
        QTest::newRow("the message file") << "/x/message-zh.db";
        // The other database's name is recognised without regard to case, which matters on file
        // systems that treat both spellings as one file.
        QTest::newRow("the other Bible") << "/x/BIBLE-KJV.db";
        QTest::newRow("the cross references") << "/message-crossrefs.db";
    }
    void hostileAddressesStayInTheDocumentsFolder()
    {
        QFETCH(QString, path);
        // Creates the catalog file and puts a row of the user's into it, so there is something
        // that an overwritten file would lose.
        runSync(SqlManager().insertByMap("collect", {{"number", "mine"}}));
        // Closing moves the write-ahead log into the main file, so the bytes read next are
        // complete and stay comparable.
        runSync(SqliteDatabase::closeAll());
        const QByteArray catalog = fileBytes(docs("orvella_db_2.0.0.db"));
        QFile user(docs("orvella_user_data.db"));
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("user data");
        user.close();
        // Lists the level above the documents folder, where a name with ".." in it would end up.
        const QStringList before = QDir(m_home->root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // A valid database, so it passes the content checks and the outcome depends on the name
        // alone.
        const QByteArray hostile = test::makeMarkerDatabase("hostile");
        // The route is registered under the decoded path, while the address requested below keeps
        // its escapes.
        m_svc->setRoute(QUrl::fromPercentEncoding(path.toUtf8()), [hostile](const FakeService::Request &) {
            FakeService::Response r;
            r.body = hostile;
            r.contentType = "application/octet-stream";
            return r;
        });
        const QString url = m_svc->baseUrl().toString() + path;
        // The download succeeds in spite of the name in the address, because the content is stored
        // under the name the caller passes.
        QVERIFY(runSync(BootLoad().downBible(url, "bible-ckjv.db")));
        QCOMPARE(markerOf(docs("bible-ckjv.db")), QString("hostile")); // the caller's default name
        QCOMPARE(fileBytes(docs("orvella_db_2.0.0.db")), catalog);
        QCOMPARE(fileBytes(docs("orvella_user_data.db")), QByteArray("user data"));
        QCOMPARE(QDir(m_home->root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFile::exists(docs("x.db")));
        for (const char *other :
             {"message-zh.db", "message-en.db", "bible-kjv.db", "BIBLE-KJV.db", "message-crossrefs.db"})
            QVERIFY2(!QFile::exists(docs(other)), other);
        QVERIFY(!QFile::exists(QDir(m_home->documents()).filePath("../x.db")));
        // The user's row is read through a newly opened connection, so the catalog still works as
        // a database and does not merely have the same bytes.
        QCOMPARE(runSync(SqlManager().queryList("collect")).size(), 1);
        // The file was stored under the caller's name, so asking by this address alone does not
        // find it.
        QVERIFY(!BootLoad::_bibleDbExists(url));
    }
};

QTEST_GUILESS_MAIN(TestBootLoad)
#include "tst_boot_load.moc"
