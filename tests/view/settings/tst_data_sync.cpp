/*
 * Exercises upload and download of a user's records through DataSyncState, with a fake HTTP
 * service on one side and real SQLite databases on the other. An upload is judged by the request
 * the service recorded, the shown code and the two stored preferences. A download is judged by
 * planting an answer, running it and comparing table dumps taken before and after. The service
 * lives for the whole run, while init() gives each case a new home folder, default preferences and
 * a rebuilt sync fake. Databases have to be closed before the home is replaced, which
 * freshInstall() sees to.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "fake_listened_sync.h"
#include "fake_service.h"
#include "features/read/data/user_annotation_db.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/network/http_client.h"
#include "test_home.h"
#include "view/settings/data_sync_state.h"
#include "view/settings/sync_tables.h"

using namespace orv;
using orv::test::FakeService;
using orv::test::runSync;
namespace K = orv::ItemKey;

namespace {

// In milliseconds and 13 digits long, which the pattern for the uploaded userid relies on.
const qint64 kNow = 1780000000000; // a fixed clock reading

// Builds a row with twelve keys, the number that later checks count. The invalid QVariant in
// lyric2 is stored as NULL, so an upload has to carry it as a JSON null.
QVariantMap item(int id, const QString &category, const QString &number)
{
    return {{K::id, id},
            {K::category, category},
            {K::number, number},
            {K::title, "T " + number},
            {K::artist, "Speaker"},
            {K::album, "1965"},
            {K::license, "Hall"},
            {K::artUri, ""},
            {K::url, "http://127.0.0.1:9/" + number + ".mp3"},
            {K::hymnPic, ""},
            {K::lyric1, ""},
            {K::lyric2, QVariant()}};
}

// One element of the exchanged list: a table key and the row meant for it. Cases also pass table
// names that the sync must ignore.
QJsonObject li(const QString &type, const QJsonObject &data)
{
    return {{"tableType", type}, {"data", data}};
}

// Takes any JSON value as the list, so that a case can send the wrong type. A well-formed answer
// carries the list as a string, which is why callers usually wrap it in text() first.
QByteArray reply(const QJsonValue &list)
{
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"list", list}}}}).toJson(QJsonDocument::Compact);
}

// The list travels as JSON text inside the JSON body, so it is encoded twice: first here, then as
// a string value in the reply.
QString text(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

} // namespace

// The records exchange page against a fake catalog service on 127.0.0.1, on real catalog and
// user databases in a fresh home folder per case.
class TestDataSync : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeService> m_svc;
    // Built on *m_svc and declared after it, so it is destroyed first.
    std::unique_ptr<test::FakeListenedSync> m_sync;

    SqlManager &sql() { return getIt().get<SqlManager>(); }
    Preferences &prefs() { return Preferences::instance(); }

    // A new installation: a fresh home folder, no open database, no preferences.
    void freshInstall()
    {
        // Connections still point at files in the old home, so they are closed before that folder
        // is given up.
        runSync(SqliteDatabase::closeAll());
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
        // These two values are what a failed upload must leave behind. With the date at "000" the
        // first upload is not held back by the ten-minute wait.
        prefs().setString("listenTransfer", "nothing");
        prefs().setString("listenTransferDate", "000");
    }

    // Fills the eleven exchanged tables and message. played and listened get two rows and the
    // other nine tables one each, so a full upload has 2 + 2 + 9 = 13 elements.
    void seedAll()
    {
        runSync(sql().insertBatch("played", {item(3, "message-zh", "65-0101"), item(7, "hymn-a", "12")}));
        runSync(sql().insertBatch("collect", {item(2, "message-en", "64-0202")}));
        runSync(sql().insertBatch("playlist", {{{"id", 1}, {"playlist", QString::fromUtf8("晨间")}}}));
        // A plDetail row is an item with the name of its playlist added, here the same name as the
        // playlist row above.
        QVariantMap d = item(5, "message-zh", "65-0101");
        d.insert("playlist", QString::fromUtf8("晨间"));
        runSync(sql().insertBatch("plDetail", {d}));
        runSync(sql().insertBatch("listened", {{{"id", 4}, {"lang", "zh"}, {"number", "65-0101"}},
                                               {{"id", 9}, {"lang", "en"}, {"number", "64-0202"}}}));
        // message is not exchanged. Its row is a control that the cases look at again after a
        // download.
        QVariantMap m = item(1, "message-zh", "65-0101");
        m.remove(K::hymnPic);
        runSync(sql().insertBatch("message", {m}));
        // The annotation tables sit in a separate user database, so they are filled through its
        // own transaction. Where a table has an id column, the database assigns the id.
        runSync(UserAnnotationDb::transaction([](SqlConnection &c) {
            c.execute("INSERT INTO bookmarks(lang,date_code,block_number,segment_id,title,note,created_at) "
                      "VALUES('zh','65-0101',3,7,'B',NULL,100)");
            // The four positions differ (2, 4, 5, 11), so a swap of start and end or of block and
            // segment would show in a comparison.
            c.execute("INSERT INTO highlights(lang,date_code,start_block,start_segment,end_block,end_segment,"
                      "color_id,created_at) VALUES('zh','65-0101',2,4,5,11,3,200)");
            c.execute("INSERT INTO reading_history(lang,date_code,last_block,last_segment,last_read_at,"
                      "last_position_ms) VALUES('en','64-0202',8,2,300,0)");
            c.execute("INSERT INTO bible_bookmarks(version,book_name,chapter,verse,title,note,created_at) "
                      "VALUES('ckjv','Genesis',1,1,'G','n',400)");
            c.execute("INSERT INTO bible_highlights(version,book_name,chapter,start_verse,end_verse,color_id,"
                      "created_at) VALUES('kjv','John',3,16,18,2,500)");
            c.execute("INSERT INTO bible_reading_history(version,book_name,chapter,last_read_at) "
                      "VALUES('ckjv','Psalms',23,600)");
        }));
    }

    // Every row of the eleven tables and of message, by table, in the order read.
    QHash<QString, SqlRows> dump(bool withoutAnnotationIds = false)
    {
        // The flag leaves out annotation ids because a download assigns new ones. Without it two
        // installations with equal records would compare as different.
        QHash<QString, SqlRows> d;
        for (const QString &t : SyncTables::localTables() + QStringList{"message"})
            d.insert(t, runSync(sql().queryList(t)));
        auto db = runSync(UserAnnotationDb::instance());
        for (const QString &key : SyncTables::annotationKeys()) {
            SqlRows rows = runSync(db->query("SELECT * FROM " + SyncTables::annotationTable(key)));
            if (withoutAnnotationIds)
                for (SqlRow &r : rows)
                    r.remove("id");
            d.insert(key, rows);
        }
        return d;
    }
    // Lists name and definition of all entries in the record database, sorted by name. Equal lists
    // before and after a download show that no table was dropped, added or altered.
    QStringList schema()
    {
        auto db = runSync(SqlManager::createDatabase());
        QStringList s;
        for (const SqlRow &r : runSync(db->query("SELECT name, sql FROM sqlite_master ORDER BY name")))
            s << r.value("name").toString() + " " + r.value("sql").toString();
        return s;
    }

    // Runs one download of the code and hands back the notices it showed.
    QStringList download(DataSyncState &s, const QString &code)
    {
        // Both spies are attached before the call, so a signal emitted while download() is still
        // running is caught too.
        QSignalSpy notices(&s, &DataSyncState::notice);
        QSignalSpy done(&s, &DataSyncState::downloadFinished);
        s.download(code);
        // QSignalSpy::wait() waits for a new emission. If the signal had already come, waiting
        // would use up the full 20 seconds, hence the check first.
        if (done.isEmpty())
            done.wait(20000);
        QStringList out;
        for (const QList<QVariant> &n : notices)
            out << n.first().toString();
        return out;
    }
    // Runs one upload at the given time and returns the code then shown. That is an empty string
    // after a failure and the earlier code after a refusal, so callers tell the outcomes apart by
    // it.
    QString upload(DataSyncState &s, qint64 now)
    {
        s.setClock([now] { return now; });
        QSignalSpy done(&s, &DataSyncState::uploadFinished);
        s.upload();
        if (done.isEmpty())
            done.wait(20000);
        return s.codeText();
    }
    // Counts the upload requests since the requests were last cleared, which init() does for each
    // case. Zero therefore means that nothing left the device.
    int saves() const
    {
        int n = 0;
        for (const FakeService::Request &r : m_svc->requestDetails())
            n += r.target.contains("Message.Listened.Save") ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("orvella");
        // Registered once for the run. Later cases reach their own files because freshInstall()
        // closes the databases and changes the home underneath.
        getIt().registerLazySingleton<SqlManager>([] { return std::make_unique<SqlManager>(); });
        m_svc = std::make_unique<FakeService>();
        m_sync = std::make_unique<test::FakeListenedSync>(*m_svc);
        AppOptions::current().catalogUrl = m_svc->baseUrl().toString();
        // Far below the 20000 ms that the helpers wait, so a stalled reply can end as a failure
        // inside that time.
        BootLoad::setRequestTimeoutMs(1500);
    }
    void init()
    {
        freshInstall();
        m_svc->clearFaults();
        m_svc->clearRequests();
        // Rebuilding the fake puts its working answers back after a case replaced them with raw
        // ones, and starts its codes afresh.
        m_sync = std::make_unique<test::FakeListenedSync>(*m_svc);
    }
    void cleanupTestCase() { runSync(SqliteDatabase::closeAll()); }

    void shownCodeIsTheStoredOne()
    {
        // Written before the state is created, because the stored code must be shown without any
        // further call.
        prefs().setString("listenTransfer", "123456");
        DataSyncState s;
        QCOMPARE(s.codeText(), QString("123456"));
    }

    // Seeds the whole set, uploads once and takes the recorded request apart: envelope first, then
    // the order of the elements, then the JSON types of single values.
    void uploadSendsEveryTableInOrder()
    {
        seedAll();
        DataSyncState s;
        const QString code = upload(s, kNow);
        QCOMPARE(code, m_sync->lastCode());
        QVERIFY(!code.isEmpty());
        // A success stores the code together with the time. The time comes from the injected
        // clock, so it can be compared exactly.
        QCOMPARE(prefs().stringOr("listenTransfer"), code);
        QCOMPARE(prefs().stringOr("listenTransferDate"), QString::number(kNow));
        QVERIFY(!s.uploading());

        QCOMPARE(saves(), 1);
        const FakeService::Request req = m_svc->requestDetails().last();
        QCOMPARE(req.method, QString("POST"));
        QCOMPARE(req.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        // One to four digits followed by the 13 of the clock: 42 at kNow would give
        // 421780000000000. The next check ties the last 13 digits to kNow.
        QVERIFY(QRegularExpression("^\\d{1,4}\\d{13}$").match(body.value("userid").toString()).hasMatch());
        QVERIFY(body.value("userid").toString().endsWith(QString::number(kNow)));
        // The list must be a string, not a nested array, and is therefore parsed a second time
        // below.
        QVERIFY(body.value("list").isString());
        const QJsonArray list = QJsonDocument::fromJson(body.value("list").toString().toUtf8()).array();

        QStringList types;
        for (const QJsonValue &v : list) {
            // QJsonObject returns its keys sorted, so this holds whatever order they were written
            // in. It also rules out extra keys.
            QCOMPARE(v.toObject().keys(), (QStringList{"data", "tableType"}));
            types << v.toObject().value("tableType").toString();
        }
        // Elements come table by table in a fixed order. The indexes used below follow from it: 0
        // is the first played row, 7 the bookmark and 9 the reading history.
        QCOMPARE(types, (QStringList{"played", "played", "collect", "playlist", "plDetail", "listened", "listened",
                                     "readBookmark", "readHighlight", "readHistory", "bibleBookmark", "bibleHighlight",
                                     "bibleHistory"}));
        const QJsonObject played = list.at(0).toObject().value("data").toObject();
        // Numbers must stay numbers rather than become strings. A missing key would read as
        // Undefined, so the check for Null on lyric2 also proves that the key was sent.
        QCOMPARE(played.value("id").type(), QJsonValue::Double);
        QCOMPARE(played.value("id").toInteger(), 3);
        QCOMPARE(played.value("lyric2").type(), QJsonValue::Null);
        QCOMPARE(played.value("number").toString(), QString("65-0101"));
        QCOMPARE(played.keys().size(), 12);
        const QJsonObject mark = list.at(7).toObject().value("data").toObject();
        QCOMPARE(mark.value("segment_id").toInteger(), 7);
        QCOMPARE(mark.value("note").type(), QJsonValue::Null);
        QVERIFY(mark.contains("id"));
        const QJsonObject history = list.at(9).toObject().value("data").toObject();
        // The reading history has no id, unlike the bookmark, whose id is sent although a download
        // does not keep it.
        QVERIFY(!history.contains("id"));
        QCOMPARE(history.value("last_block").toInteger(), 8);
    }

    // Times are in milliseconds and ten minutes are 600000, so the rows sit on both sides of the
    // limit. A stored time in the future gives 600000 - 3600000 = -3000000, which is below the
    // limit and refused. Negative stored values are markers, not times: -1 keeps the default "000"
    // and -2 stores a word.
    void uploadsAreTenMinutesApart_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("sent");
        QTest::newRow("first upload") << qint64(-1) << kNow << true;
        QTest::newRow("599,999 ms later") << kNow << kNow + 599999 << false;
        QTest::newRow("600,000 ms later") << kNow << kNow + 600000 << true;
        QTest::newRow("stored time in the future") << kNow + 3600000 << kNow + 600000 << false;
        QTest::newRow("stored time not a number") << qint64(-2) << kNow << true;
    }
    void uploadsAreTenMinutesApart()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, now);
        QFETCH(bool, sent);
        // The word cannot be read as a time, and the upload is expected to go out as if there had
        // been none before.
        if (stored == -2)
            prefs().setString("listenTransferDate", "soon");
        else if (stored >= 0)
            prefs().setString("listenTransferDate", QString::number(stored));
        DataSyncState s;
        // A refused upload must leave this text on show, so it is taken before the attempt.
        const QString before = s.codeText();
        QSignalSpy notices(&s, &DataSyncState::notice);
        const QString code = upload(s, now);
        QCOMPARE(saves(), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(code, m_sync->lastCode());
            QCOMPARE(prefs().stringOr("listenTransferDate"), QString::number(now));
        } else {
            QCOMPARE(code, before);
            // A refusal gives exactly one notice, and the stored time stays as it was. Moving it
            // would lengthen the wait with each attempt.
            QCOMPARE(notices.size(), 1);
            QCOMPARE(notices.first().first().toString(), S::of().UploadMinutes());
            QCOMPARE(prefs().stringOr("listenTransferDate"), QString::number(stored));
        }
    }

    // A failed upload shows the failure and no code (a failure word in the code's place would be
    // copied as one), stores nothing, and starts no wait.
    void failedUploadsStartNoWait_data()
    {
        // The first row fails by status. The others arrive with status 200 and break the answer at
        // one level each: the body, the data object, then the id, which must be a non-empty
        // string.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << QByteArray("{}") << 500;
        QTest::newRow("no data object") << QByteArray("{\"data\":[]}") << 200;
        QTest::newRow("no id") << QByteArray("{\"data\":{}}") << 200;
        QTest::newRow("null id") << QByteArray("{\"data\":{\"id\":null}}") << 200;
        QTest::newRow("id not a text") << QByteArray("{\"data\":{\"id\":17}}") << 200;
        QTest::newRow("empty id") << QByteArray("{\"data\":{\"id\":\"\"}}") << 200;
        QTest::newRow("not JSON") << QByteArray("<html>") << 200;
    }
    void failedUploadsStartNoWait()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        m_svc->setOperationRaw("Message.Listened.Save", answer, status);
        DataSyncState s;
        QSignalSpy notices(&s, &DataSyncState::notice);
        // The shown code is empty even though the preference still holds "nothing", as checked
        // below.
        QCOMPARE(upload(s, kNow), QString());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), S::of().UploadFailed());
        QCOMPARE(prefs().stringOr("listenTransfer"), QString("nothing"));
        QCOMPARE(prefs().stringOr("listenTransferDate"), QString("000"));
        // A new fake replaces the raw answer with a working one, so the next upload can succeed.
        m_sync = std::make_unique<test::FakeListenedSync>(*m_svc);
        const QString code = upload(s, kNow + 1); // at once: no wait was started
        QCOMPARE(code, m_sync->lastCode());
        // The first code a fresh fake hands out. One notice in total means that the success added
        // none.
        QCOMPARE(code, QString("100001"));
        QCOMPARE(notices.size(), 1);
    }

    // A download replaces whole groups of tables. One local element empties all local tables
    // before they are filled, and one annotation element does the same for the six annotation
    // tables. Unknown table names are skipped without failing the rest.
    void downloadReplacesAsGrouped()
    {
        seedAll();
        const QJsonArray list{
            li("played", {{"id", 21}, {"category", "message-zh"}, {"number", "70-0101"}, {"title", "P"}}),
            li("listened", {{"id", 1}, {"number", "70-0101"}}),
            li("listened", {{"id", 2}, {"number", "70-0202"}, {"lang", "en"}}),
            li("sqlite_master", {{"name", "x"}}),
            li("playlist", {{"id", 6}, {"playlist", "P1"}}),
            li("readBookmark", {{"id", 40},
                                {"lang", "zh"},
                                {"date_code", "70-0101"},
                                {"block_number", 2},
                                {"segment_id", 5},
                                {"title", "a"},
                                {"created_at", 9}}),
            li("readBookmark", {{"id", 41},
                                {"lang", "zh"},
                                {"date_code", "70-0101"},
                                {"block_number", 2},
                                {"segment_id", 5},
                                {"title", "dup"},
                                {"created_at", 10}}),
        };
        // Planted under the bare code, while the download is given the same code with blanks and a
        // tab around it. The request must carry the trimmed form.
        m_sync->put("555", text(list));
        const QStringList schemaBefore = schema();
        DataSyncState s;
        QCOMPARE(download(s, "  555 \t"), QStringList{S::of().DCompleted()});
        QVERIFY(m_svc->requestDetails().last().body.contains("\"userid\":\"555\""));

        const auto d = dump();
        QCOMPARE(d["played"].size(), 1);
        QCOMPARE(d["played"].first().value("id").toInt(), 21);
        // No element names collect or plDetail, yet their seeded rows are gone, because they
        // belong to the replaced local group.
        QCOMPARE(d["collect"].size(), 0);
        QCOMPARE(d["plDetail"].size(), 0);
        QCOMPARE(d["playlist"].size(), 1);
        QCOMPARE(d["listened"].size(), 2);
        // The first listened element came without a lang and is stored as "zh". The second keeps
        // its own "en".
        QCOMPARE(d["listened"].at(0).value("lang").toString(), QString("zh"));
        QCOMPARE(d["listened"].at(1).value("lang").toString(), QString("en"));
        QCOMPARE(d["message"].size(), 1); // the catalog is not the sync's
        QCOMPARE(d["readBookmark"].size(), 1); // the duplicate was dropped
        // Both bookmarks share lang, date_code, block and segment. The first in the list wins, so
        // the title is "a" and not "dup".
        QCOMPARE(d["readBookmark"].first().value("title").toString(), QString("a"));
        QVERIFY(d["readBookmark"].first().value("id").toInt() != 40); // a new id
        // These were seeded and are empty now, although the list held nothing but bookmarks from
        // their group.
        for (const QString key : {"readHighlight", "readHistory", "bibleBookmark", "bibleHighlight", "bibleHistory"})
            QCOMPARE(d[key].size(), 0);
        QCOMPARE(schema(), schemaBefore);
    }

    // The counterpart to the case above: without any annotation element the six annotation tables
    // keep their rows, while the local tables are still replaced as a group.
    void downloadWithoutAnnotationsKeepsTheUserDatabase()
    {
        seedAll();
        const auto before = dump();
        m_sync->put("556", text({li("played", {{"id", 1}, {"number", "70-0101"}})}));
        DataSyncState s;
        QCOMPARE(download(s, "556"), QStringList{S::of().DCompleted()});
        const auto after = dump();
        QCOMPARE(after["played"].size(), 1);
        QCOMPARE(after["collect"].size(), 0);
        for (const QString &key : SyncTables::annotationKeys())
            QCOMPARE(after[key], before[key]);
    }

    // An answer may also be plain text with numbers separated by commas. That form replaces the
    // listened marks and touches no other table.
    void legacyListMarksOnlyListened()
    {
        seedAll();
        const auto before = dump();
        m_sync->put("557", QString("00-1,25-2,24-0101"));
        DataSyncState s;
        QCOMPARE(download(s, "557"), QStringList{S::of().DCompleted()});
        const auto after = dump();
        // Of the three entries 24-0101 alone becomes a mark, stored with lang "zh". The two seeded
        // marks are gone.
        QCOMPARE(after["listened"].size(), 1);
        QCOMPARE(after["listened"].first().value("lang").toString(), QString("zh"));
        QCOMPARE(after["listened"].first().value("number").toString(), QString("24-0101"));
        for (const QString &t : QStringList{"played", "collect", "playlist", "plDetail", "message"})
            QCOMPARE(after[t], before[t]);
        for (const QString &key : SyncTables::annotationKeys())
            QCOMPARE(after[key], before[key]);
    }

    // checkCode() judges the text without contacting the service. Blanks alone give false and a
    // failure notice, while " 12 " passes, and neither leads to a request.
    void emptyCodeSendsNothing()
    {
        DataSyncState s;
        QSignalSpy notices(&s, &DataSyncState::notice);
        QVERIFY(!s.checkCode("   "));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), S::of().DFailed());
        QVERIFY(s.checkCode(" 12 "));
        QCOMPARE(m_svc->requestDetails().size(), 0);
    }

    // Sorts bad answers into two kinds. If the list as a whole is unusable, the download fails and
    // all tables stay as they were. If single elements are unusable, they are passed over and the
    // rest is stored.
    void badInputChangesNothingItShouldNot_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("played"); // rows of played afterwards (-1: as before)

        const QJsonObject good{{"id", 30}, {"number", "70-0303"}};
        // The hostile key must not reach a statement as a column name. The row remains with its
        // number, and the comparison of schemas would show a lost collect table.
        QTest::newRow("key that is SQL") << reply(
            text({li("played", {{"x) VALUES(1);DROP TABLE collect;--", 1}, {"number", "70-0101"}})}))
                                         << false << 1;
        QTest::newRow("foreign tables") << reply(text(
            {li("sqlite_master", {{"type", "table"}}), li("message", {{"number", "70-0101"}}), li("played", good)}))
                                        << false << 1;
        // The first element has nothing but an array as its value and yields no row. The good
        // element after it is stored, which makes one.
        QTest::newRow("array value") << reply(text({li("played", {{"number", QJsonArray{"a"}}}), li("played", good)}))
                                     << false << 1;
        // Still a success: the single element yields no row, but the seeded played rows have been
        // replaced, so none are left.
        QTest::newRow("object value") << reply(text({li("played", {{"title", QJsonObject{{"a", 1}}}})})) << false << 0;
        // Four elements, of which the bare number and the one with a numeric tableType are passed
        // over. Rows 30 and 31 remain.
        QTest::newRow("one invalid element")
            << reply(text({li("played", good), QJsonValue(5), QJsonObject{{"tableType", 3}, {"data", QJsonObject{}}},
                           li("played", {{"id", 31}})}))
            << false << 2;
        // Text that starts as JSON but breaks off must fail rather than be taken for the plain
        // form with commas.
        QTest::newRow("truncated list") << reply(QString("[{\"tableType\":\"played\",\"data\":{\"id\":")) << true << -1;
        QTest::newRow("object, not a list") << reply(QString("{\"tableType\":\"played\"}")) << true << -1;
        QTest::newRow("list is a number") << reply(QJsonValue(5)) << true << -1;
        // The elements are valid, but the list is an array where a string is required.
        QTest::newRow("list is an array") << reply(QJsonArray{li("played", good)}) << true << -1;
        QTest::newRow("no list") << QByteArray("{\"data\":{}}") << true << -1;
        // Read as the legacy form, these would empty every listened mark.
        QTest::newRow("empty list text") << reply(QString("")) << true << -1;
        QTest::newRow("blank list text") << reply(QString(" , ,")) << true << -1;
        QTest::newRow("null list") << QByteArray("{\"data\":{\"list\":null}}") << true << -1;
        QTest::newRow("no data") << QByteArray("{\"ret\":200}") << true << -1;
        // Row 30 comes before the element whose id "abc" makes the store fail, so something is
        // already written by then. That row, the emptied tables and the annotation group must all
        // return to their former state.
        QTest::newRow("store failure midway") << reply(
            text({li("played", good), li("played", {{"id", "abc"}, {"number", "x"}}), li("played", {{"id", 32}}),
                  li("bibleBookmark", {{"version", "kjv"},
                                       {"book_name", "Mark"},
                                       {"chapter", 1},
                                       {"verse", 1},
                                       {"title", "t"},
                                       {"created_at", 1}})}))
                                              << true << -1;
    }
    void badInputChangesNothingItShouldNot()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        QFETCH(int, played);
        seedAll();
        const auto before = dump();
        const QStringList schemaBefore = schema();
        // The raw answer stands in for the fake's own, so the code 777 needs no planted list.
        m_svc->setOperationRaw("Message.Listened.Get", answer);
        DataSyncState s;
        const QStringList notices = download(s, "777");
        QCOMPARE(notices, QStringList{fails ? S::of().DFailed() : S::of().DCompleted()});
        QVERIFY(!s.downloading());
        const auto after = dump();
        QCOMPARE(schema(), schemaBefore);
        QCOMPARE(after["message"], before["message"]);
        if (fails) {
            // The whole dump is compared, ids and row order included, so a partly applied download
            // cannot pass.
            QCOMPARE(after, before);
        } else {
            QCOMPARE(after["played"].size(), played);
            // The elements brought one or two keys each. Twelve columns per row show that the
            // table itself kept its shape.
            for (const SqlRow &r : after["played"])
                QVERIFY(r.keys().size() == 12);
            for (const QString &key : SyncTables::annotationKeys())
                QCOMPARE(after[key], before[key]);
        }
    }

    // A service that accepts the request but does not finish its answer must lead to an ordinary
    // failure in both directions. The stored date stays "000", so no wait begins.
    void stalledReplyFails()
    {
        seedAll();
        const auto before = dump();
        m_svc->setFault("Message.Listened.Get", FakeService::Fault::Stall);
        DataSyncState s;
        QCOMPARE(download(s, "778"), QStringList{S::of().DFailed()});
        QCOMPARE(dump(), before);
        m_svc->setFault("Message.Listened.Save", FakeService::Fault::Stall);
        QCOMPARE(upload(s, kNow), QString());
        QCOMPARE(prefs().stringOr("listenTransferDate"), QString("000"));
    }

    // A reply past the bound of every whole reply fails as a lost connection does: nothing
    // changes, the failure is shown.
    void aReplyPastTheBoundFailsAsATransportFailure()
    {
        seedAll();
        const auto before = dump();
        // Assembled by hand so that it grows past the limit while staying well-formed JSON.
        QByteArray big = "{\"data\":{\"list\":[";
        const QByteArray row = "{\"tableType\":\"played\",\"data\":{\"id\":30,\"number\":\"70-0303\",\"title\":\""
                               + QByteArray(1000, 'x') + "\"}},";
        // Ends with at least one byte over the limit. Removing the last comma and adding the three
        // closing characters still leaves the body too large.
        while (big.size() <= http::kMaxReplyBytes)
            big += row;
        big.chop(1);
        big += "]}}";
        m_svc->setOperationRaw("Message.Listened.Get", big);
        DataSyncState s;
        QCOMPARE(download(s, "779"), QStringList{S::of().DFailed()});
        QVERIFY(!s.downloading());
        QCOMPARE(dump(), before);
    }

    void twoInstallationsEndEqual()
    {
        seedAll();
        DataSyncState first;
        const QString code = upload(first, kNow);
        QVERIFY(code == m_sync->lastCode());
        // Taken before freshInstall(), which gives up the first home and its databases. Annotation
        // ids are left out because the second device assigns its own.
        const auto source = dump(true);

        // Changes the home and the preferences but not the service or its fake, so the uploaded
        // list can still be fetched by its code.
        freshInstall();
        // The second device had records of its own.
        runSync(sql().insertBatch("collect", {item(50, "hymn-b", "99")}));
        // This bookmark and the hymn above must vanish, since a download replaces records and does
        // not merge them.
        runSync(UserAnnotationDb::transaction([](SqlConnection &c) {
            c.execute("INSERT INTO bookmarks(lang,date_code,block_number,segment_id,title,created_at) "
                      "VALUES('en','01-0101',1,1,'old',1)");
        }));
        DataSyncState second;
        QCOMPARE(download(second, code), QStringList{S::of().DCompleted()});
        const auto copy = dump(true);
        // Local rows are compared with their ids, which the exchange carries over unchanged.
        for (const QString &t : SyncTables::localTables())
            QCOMPARE(copy[t], source[t]);
        for (const QString &key : SyncTables::annotationKeys())
            QCOMPARE(copy[key], source[key]);
        // Checks against the seeded numbers themselves. Two equal dumps alone would not show that
        // the columns still hold the right values.
        QCOMPARE(copy["readBookmark"].first().value("segment_id").toInt(), 7);
        QCOMPARE(copy["readHighlight"].first().value("end_block").toInt(), 5);
        QCOMPARE(copy["readHighlight"].first().value("end_segment").toInt(), 11);
    }
};

// The class with Q_OBJECT is declared in a source file, so the output of moc has to be included
// after it.
QTEST_MAIN(TestDataSync)
#include "tst_data_sync.moc"
