/*
 * Runs the asynchronous SqliteDatabase against real files and checks what its callers rely on: one
 * shared connection per path, creation and upgrade tied to the stored version, statements kept in
 * issue order, transactions that apply whole or not at all. Each test gets a new TestHome and
 * builds its file names from that root, and runSync drives the returned tasks to their end.
 * Connections are closed between tests, so none carries over into the next.
 */
#include <QtTest>

#include "platform/sqlite_db.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;

class TestSqliteDb : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_home = std::make_unique<test::TestHome>(); }
    // Runs after a failed test too, and before the next init() replaces m_home, so the connections
    // close while the home they belong to still exists.
    void cleanup() { runSync(SqliteDatabase::closeAll()); }

    void createsOnceAndKeepsOneConnectionPerPath()
    {
        const QString path = m_home->root() + "/a.db";
        int creates = 0;
        SqlOpenOptions opts;
        opts.version = 2;
        opts.onCreate = [&creates](SqlConnection &c) {
            ++creates;
            c.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
        };
        auto a = runSync(SqliteDatabase::open(path, opts));
        auto b = runSync(SqliteDatabase::open(path, opts));
        QCOMPARE(a.get(), b.get());
        QCOMPARE(creates, 1);
        QCOMPARE(runSync(a->insert("INSERT INTO t(v) VALUES(?)", {QString("中文")})), 1);
        const SqlRows rows = runSync(a->query("SELECT id, v, NULL AS n FROM t"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["v"].toString(), QString("中文"));
        // The type is checked by itself because toInt() or toString() would also accept a number
        // delivered as text.
        QCOMPARE(rows[0]["id"].typeId(), QMetaType::LongLong);
        QVERIFY(rows[0]["n"].isNull());
        QCOMPARE(runSync(a->query("PRAGMA user_version"))[0]["user_version"].toInt(), 2);

        // Without this close the next open could hand back the kept connection, and an unchanged
        // count would prove nothing about reopening the file.
        runSync(SqliteDatabase::closeAll());
        auto c = runSync(SqliteDatabase::open(path, opts));
        QCOMPARE(creates, 1); // a reopen runs no creation
        QCOMPARE(runSync(c->query("SELECT * FROM t")).size(), 1);
    }

    void failedUpgradeRollsBackWithTheVersion()
    {
        const QString path = m_home->root() + "/b.db";
        SqlOpenOptions v1;
        v1.version = 1;
        v1.onCreate = [](SqlConnection &c) { c.exec("CREATE TABLE t(x)"); };
        runSync(SqliteDatabase::open(path, v1));
        runSync(SqliteDatabase::closeAll());

        SqlOpenOptions v2;
        v2.version = 2;
        v2.onUpgrade = [](SqlConnection &c, int, int) {
            // This statement succeeds and the next one fails, so table u exists inside the upgrade
            // when the error strikes; only a rollback removes it.
            c.exec("CREATE TABLE u(y)");
            c.exec("THIS IS NOT SQL");
        };
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(SqliteDatabase::open(path, v2)));
        // The failed open is not remembered, and nothing of the upgrade stayed.
        auto db = runSync(SqliteDatabase::open(path, v1));
        // Version and tables must go back together: a stored 2 would mark the file as upgraded
        // while u is missing.
        QCOMPARE(runSync(db->query("PRAGMA user_version"))[0]["user_version"].toInt(), 1);
        QCOMPARE(runSync(db->query("SELECT name FROM sqlite_master WHERE name='u'")).size(), 0);
    }

    void statementsRunInIssueOrderAndErrorsReachTheCaller()
    {
        auto db = runSync(SqliteDatabase::open(m_home->root() + "/c.db"));
        runSync(db->execute("CREATE TABLE t(v INTEGER)"));
        std::vector<QCoro::Task<qint64>> pending;
        // All fifty inserts are issued before the first is waited for, so the order comes from the
        // database and not from the waiting.
        for (int i = 0; i < 50; ++i)
            pending.push_back(db->insert("INSERT INTO t(v) VALUES(?)", {i}));
        for (auto &t : pending)
            runSync(std::move(t));
        const SqlRows rows = runSync(db->query("SELECT v FROM t ORDER BY rowid"));
        QCOMPARE(rows.size(), 50);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(rows[i]["v"].toInt(), i);
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->query("SELECT * FROM missing")));
        // One placeholder and no value: SQLite itself would read the unbound parameter as NULL, so
        // the wrapper has to report the mismatch.
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->query("SELECT ?", {})));
    }

    void transactionIsWhole()
    {
        auto db = runSync(SqliteDatabase::open(m_home->root() + "/d.db"));
        runSync(db->execute("CREATE TABLE t(v INTEGER UNIQUE)"));
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->transaction([](SqlConnection &c) {
            c.execute("INSERT INTO t VALUES(1)");
            // Breaks the UNIQUE rule after the first insert succeeded; the table must then hold 0
            // rows, not 1.
            c.execute("INSERT INTO t VALUES(1)");
        })));
        QCOMPARE(runSync(db->query("SELECT * FROM t")).size(), 0);
    }

    void readOnlyOpenNeverCreatesAFile()
    {
        const QString path = m_home->root() + "/missing.db";
        SqlOpenOptions ro;
        ro.readOnly = true;
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(SqliteDatabase::open(path, ro)));
        QVERIFY(!QFile::exists(path));
        QFile junk(m_home->root() + "/junk.db");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file exists but lacks the SQLite header, so the open itself has to fail, not the
        // first query after it.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(SqliteDatabase::open(junk.fileName(), ro)));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestSqliteDb)
#include "tst_sqlite_db.moc"
