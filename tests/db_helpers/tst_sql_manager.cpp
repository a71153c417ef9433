/*
 * Runs SqlManager against real SQLite files under a test home that is replaced before each test,
 * so a test starts without a database unless it writes one itself. The asynchronous calls are
 * driven to their end by runSync, and most tests insert a few rows and compare what the query
 * methods return. Connections are shared through SqliteDatabase rather than held by a manager,
 * which is why cleanup closes them all centrally.
 */
#include <QtTest>

#include "db_helpers/sql_manager.h"
#include "test_home.h"

#include <sqlite3.h>

using namespace orv;
using orv::test::runSync;

namespace {
// The id is given by the caller, so a test knows the row order in advance. The title is derived
// from the number: "a" gives "ta".
QVariantMap msg(qint64 id, const QString &number, const QString &album)
{
    return {{"id", id}, {"category", "message-zh"}, {"number", number}, {"title", "t" + number}, {"album", album}};
}
// Keeps the order of the rows, so one comparison checks both which rows came back and their
// sequence. A NULL number reads as an empty string here.
QStringList numbers(const SqlRows &rows)
{
    QStringList l;
    for (const auto &r : rows)
        l << r.value("number").toString();
    return l;
}
} // namespace

class TestSqlManager : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_home = std::make_unique<test::TestHome>(); }
    // Runs while m_home still stands; the next init replaces the home, and no connection may then
    // be open on a file of the old one.
    void cleanup() { runSync(SqliteDatabase::closeAll()); }

    // The first query is what creates the file and its schema. The 2.0.0 in the file name is
    // separate from the schema version, which is held in user_version and is 2.
    void firstOpenCreatesTheNineTablesAtVersionTwo()
    {
        SqlManager m;
        QCOMPARE(runSync(m.queryCount()), 0);
        QVERIFY(QFile::exists(m_home->documents() + "/orvella_db_2.0.0.db"));
        auto db = runSync(SqlManager::createDatabase());
        const SqlRows t = runSync(db->query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        QStringList names;
        for (const auto &r : t)
            names << r["name"].toString();
        // SQLite sorts names by byte value, so capitals come before small letters: "plDetail"
        // precedes "playBack" because D sorts before a. An AUTOINCREMENT column in any table would
        // add sqlite_sequence to this list and break the comparison.
        QCOMPARE(names, QStringList({"collect", "hymns", "listened", "message", "plDetail", "playBack", "played",
                                     "playlist", "settings"}));
        QCOMPARE(runSync(db->query("PRAGMA user_version"))[0]["user_version"].toInt(), 2);
        const SqlRows cols = runSync(db->query("PRAGMA table_info(message)"));
        QStringList c;
        for (const auto &r : cols)
            c << r["name"].toString();
        // table_info returns the columns as they were declared, so this fixes their order as well
        // as their names.
        QCOMPARE(c, QStringList({"id", "category", "number", "title", "artist", "album", "license", "artUri", "url",
                                 "lyric1", "lyric2"}));
        // A closed connection is opened again by the next call.
        runSync(SqliteDatabase::closeAll());
        // The insert returns the id of the row, 1 as given in the map.
        QCOMPARE(runSync(m.insertByMap("message", msg(1, "1", "2001"))), 1);
        QCOMPARE(runSync(m.queryCount()), 1);
    }

    // Writes a version 1 file with the plain SQLite API before any manager opens it, so that the
    // first query has to run the upgrade.
    void versionOneFileIsUpgraded()
    {
        // sqlite3_open creates a missing file but not a missing directory.
        QDir().mkpath(m_home->documents());
        // sqlite3_open expects UTF-8. The named array also keeps the bytes behind constData alive
        // for the call.
        const QByteArray path = (m_home->documents() + "/orvella_db_2.0.0.db").toUtf8();
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &raw), SQLITE_OK);
        // Setting user_version matters: left out, it would read 0, the same as in a new and empty
        // file.
        QCOMPARE(sqlite3_exec(raw,
                              "CREATE TABLE listened(id INTEGER PRIMARY KEY, number TEXT);"
                              "INSERT INTO listened VALUES(3,'a'),(5,'b'),(7,'a');"
                              "CREATE TABLE played(id INTEGER PRIMARY KEY, number TEXT);"
                              "INSERT INTO played VALUES(1,'x');"
                              "PRAGMA user_version=1;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Closed before the manager starts, so the upgrade does not share the file with a second
        // connection.
        sqlite3_close(raw);

        SqlManager m;
        const SqlRows rows = runSync(m.queryList("listened"));
        // The rows 3 a, 5 b and 7 a shrink to two: of the duplicates the lowest id, 3, stays and 7
        // goes. The lang column, absent from the old table, is filled with "zh".
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["id"].toLongLong(), 3);
        QCOMPARE(rows[0]["lang"].toString(), QString("zh"));
        QCOMPARE(rows[0]["number"].toString(), QString("a"));
        QCOMPARE(rows[1]["id"].toLongLong(), 5);
        QCOMPARE(runSync(m.queryList("played")).size(), 1); // other tables left as they were
        auto db = runSync(SqlManager::createDatabase());
        QCOMPARE(runSync(db->query("PRAGMA user_version"))[0]["user_version"].toInt(), 2);
    }

    void orderingAndInLists()
    {
        SqlManager m;
        runSync(m.insertBatch("message", {msg(1, "a", "2001"), msg(2, "b", "2001"), msg(3, "c", "2002")}));
        // Without a direction queryListState returns the highest id first, so ids 3, 2, 1 read c,
        // b, a. queryList goes the other way.
        QCOMPARE(numbers(runSync(m.queryListState("message"))), QStringList({"c", "b", "a"}));
        QCOMPARE(numbers(runSync(m.queryListState("message", "ASC"))), QStringList({"a", "b", "c"}));
        QCOMPARE(numbers(runSync(m.queryList("message"))), QStringList({"a", "b", "c"}));
        // The order of the list passed in has no effect: asking for c and a still returns a before
        // c.
        QCOMPARE(numbers(runSync(m.queryListParams({"c", "a"}))), QStringList({"a", "c"}));
        QCOMPARE(numbers(runSync(m.queryListParamsNot({"c", "a"}))), QStringList({"b"}));
        // An empty list is valid input: nothing is in it, so the "in" query returns no rows and
        // the "not in" query returns all three. The year queries below follow the same rule within
        // one album.
        QCOMPARE(runSync(m.queryListParams({})).size(), 0);
        QCOMPARE(runSync(m.queryListParamsNot({})).size(), 3);
        QCOMPARE(runSync(m.queryYearListenList("2001", {})).size(), 0);
        QCOMPARE(numbers(runSync(m.queryYearNotListenList("2001", {}))), QStringList({"a", "b"}));
        // Both conditions must hold. The list names b and c, but c belongs to 2002, so only b is
        // left.
        QCOMPARE(numbers(runSync(m.queryYearListenList("2001", {"b", "c"}))), QStringList({"b"}));
        QCOMPARE(numbers(runSync(m.queryYearNotListenList("2001", {"b"}))), QStringList({"a"}));
        QCOMPARE(numbers(runSync(m.queryByParams("message", "album", "2002"))), QStringList({"c"}));
        const SqlRows albums = runSync(m.queryListColumns("message", {"album"}));
        // One row comes back per message, without merging equal values: 2001 appears twice and
        // 2002 once.
        QCOMPARE(albums.size(), 3);
        QCOMPARE(albums[0].keys(), QStringList({"album"}));
        QCOMPARE(numbers(runSync(m.queryByWhere("message", "category = ? AND number = ?", {"message-zh", "b"}))),
                 QStringList({"b"}));
        QCOMPARE(runSync(m.queryCount()), 3);
    }

    // A message without a number can never be marked listened, so the "not in" lists keep it
    // whatever the list holds, and the "in" lists never show it.
    void aMessageWithoutANumberIsNeverListened()
    {
        SqlManager m;
        // The second row has no number key, so its column is NULL. In SQL, NULL NOT IN ('a') is
        // NULL and not true, so a bare NOT IN would drop that row.
        runSync(m.insertBatch("message",
                              {msg(1, "a", "2001"), {{"id", 2}, {"category", "message-zh"}, {"album", "2001"}}}));
        // Ids are compared here because a missing number would show only as an empty string.
        const auto ids = [](const SqlRows &rows) {
            QList<qint64> l;
            for (const auto &r : rows)
                l << r.value("id").toLongLong();
            return l;
        };
        QCOMPARE(ids(runSync(m.queryListParamsNot({"a"}))), QList<qint64>({2}));
        QCOMPARE(ids(runSync(m.queryListParamsNot({"b"}))), QList<qint64>({1, 2}));
        QCOMPARE(ids(runSync(m.queryYearNotListenList("2001", {"a"}))), QList<qint64>({2}));
        // The empty string in the list must not match the NULL number of row 2.
        QCOMPARE(ids(runSync(m.queryListParams({"a", ""}))), QList<qint64>({1}));
        QCOMPARE(ids(runSync(m.queryYearListenList("2001", {"a", ""}))), QList<qint64>({1}));
    }

    void batchIsAllOrNothingAndReplacesById()
    {
        SqlManager m;
        // An empty batch is accepted and changes nothing.
        runSync(m.insertBatch("hymns", {}));
        QCOMPARE(runSync(m.queryList("hymns")).size(), 0);
        runSync(m.insertBatch("hymns", {{{"id", 1}, {"number", "1"}}, {{"id", 2}, {"number", "2"}}}));
        // The id 2 exists already, so the row is replaced and the table still holds two.
        runSync(m.insertBatch("hymns", {{{"id", 2}, {"number", "two"}}}));
        QCOMPARE(numbers(runSync(m.queryList("hymns"))), QStringList({"1", "two"}));
        // The third row's id is no integer (datatype mismatch): nothing of the batch stays.
        QVERIFY_THROWS_EXCEPTION(
            SqlError, runSync(m.insertBatch("listened", {{{"number", "a"}, {"lang", "zh"}},
                                                         {{"number", "b"}, {"lang", "en"}},
                                                         {{"id", "abc"}, {"number", "c"}, {"lang", "zh"}}})));
        QCOMPARE(runSync(m.queryList("listened")).size(), 0);
    }

    // Covers two kinds of conflict: playBack rows clash on the id, listened rows on the pair of
    // number and lang.
    void replaceRule()
    {
        SqlManager m;
        const qint64 id = runSync(m.insertByMap("playBack", {{"id", 7}, {"time", "2"}}));
        QCOMPARE(id, 7);
        runSync(m.insertByMap("playBack", {{"id", 7}, {"time", "4"}}));
        const SqlRows pb = runSync(m.queryList("playBack"));
        QCOMPARE(pb.size(), 1);
        QCOMPARE(pb[0]["time"].toString(), QString("4"));
        QVERIFY(pb[0]["playingList"].isNull());

        const qint64 first = runSync(m.insertByMap("listened", {{"number", "a"}, {"lang", "zh"}}));
        const qint64 second = runSync(m.insertByMap("listened", {{"number", "a"}, {"lang", "zh"}}));
        // The replacing row gets an id of its own, so the id of a listened entry does not survive
        // a repeated insert.
        QVERIFY(second != first);
        QCOMPARE(runSync(m.queryList("listened")).size(), 1);
        QCOMPARE(runSync(m.deleteByWhere({"a", "zh"})), 1);
    }

    // The steps build on each other. Of p/1, p/2 and q/1, delOneSong removes p/1 but leaves q/1
    // with the same number, the next call removes q/1 by its playlist, and the last removes p/2 by
    // category and number. Each delete returns the count of rows removed.
    void deletes()
    {
        SqlManager m;
        runSync(m.insertBatch("plDetail", {{{"category", "h"}, {"playlist", "p"}, {"number", "1"}},
                                           {{"category", "h"}, {"playlist", "p"}, {"number", "2"}},
                                           {{"category", "h"}, {"playlist", "q"}, {"number", "1"}}}));
        QCOMPARE(runSync(m.checkSong("h", "p", "1")).size(), 1);
        QCOMPARE(runSync(m.delOneSong("p", "1")), 1);
        QCOMPARE(runSync(m.checkSong("h", "p", "1")).size(), 0);
        QCOMPARE(runSync(m.deleteByParams("plDetail", "q")), 1);
        QCOMPARE(runSync(m.delByParams("plDetail", "h", "2")), 1);
        runSync(m.insertByMap("collect", {{"category", "h"}, {"number", "1"}}));
        QCOMPARE(runSync(m.checkCollect("h", "1")).size(), 1);
        QCOMPARE(runSync(m.checkCollect("x", "1")).size(), 0);
        QCOMPARE(runSync(m.deleteAll("collect")), 1);
    }

    // The kind picks the argument that receives the text: 0 the table, 1 a column, 2 a key of the
    // inserted row, 3 the where text, 4 the sort direction.
    void namesOutsideTheSchemaNeverReachSql_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("table") << 0 << "message; DROP TABLE hymns";
        // This table exists in every SQLite database, so the refusal cannot come from SQLite
        // finding no such table.
        QTest::newRow("unknown table") << 0 << "sqlite_master";
        QTest::newRow("column") << 1 << "number=1 OR 1";
        QTest::newRow("hymnPic not in message") << 1 << "hymnPic";
        QTest::newRow("row key") << 2 << "title) VALUES('x');--";
        QTest::newRow("where") << 3 << "1=1; DROP TABLE hymns";
        // Valid SQL on its own, so the error has to come from a check of the where text.
        QTest::newRow("where subquery") << 3 << "number = (SELECT 1)";
        QTest::newRow("order") << 4 << "DESC; DROP TABLE hymns";
    }
    void namesOutsideTheSchemaNeverReachSql()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        SqlManager m;
        // This row is the witness: the final count of 1 shows that hymns was neither dropped nor
        // emptied by the refused call.
        runSync(m.insertByMap("hymns", {{"number", "1"}}));
        switch (kind) {
        case 0: QVERIFY_THROWS_EXCEPTION(SqlError, runSync(m.queryList(name))); break;
        case 1: QVERIFY_THROWS_EXCEPTION(SqlError, runSync(m.queryByParams("message", name, 1))); break;
        case 2: QVERIFY_THROWS_EXCEPTION(SqlError, runSync(m.insertByMap("message", {{name, 1}}))); break;
        case 3: QVERIFY_THROWS_EXCEPTION(SqlError, runSync(m.queryByWhere("hymns", name, {}))); break;
        case 4: QVERIFY_THROWS_EXCEPTION(SqlError, runSync(m.queryListState("hymns", name))); break;
        }
        QCOMPARE(runSync(m.queryList("hymns")).size(), 1);
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

// A core application without a GUI is enough here. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSqlManager)
#include "tst_sql_manager.moc"
