/*
 * Tests the SQLite layer against real databases: files under the test's home for opening,
 * versions, transactions and checks, and in-memory pairs for the LIKE replacement. Tests block on
 * their tasks with runSync, and cleanup closes the connections that open shares by path. The LIKE
 * tests take their expected values from SQLite itself: the same statement runs on a plain
 * connection and on one changed by installEscapedLike, and the two answers must agree, errors
 * included.
 */
#include <QtTest>

#include "platform/sql/sql_checks.h"
#include "platform/sql/sql_like.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

#include <sqlite3.h>

#include <random>

using namespace orv;
using orv::test::runSync;

namespace {

// An in-memory connection, with SQLite's own LIKE or with ours.
struct MemoryDb
{
    // Owned by this struct, from the constructor's open to the destructor's close. The pattern
    // limit test reaches in to set a limit on it.
    sqlite3 *db = nullptr;
    explicit MemoryDb(bool ours)
    {
        sqlite3_open(":memory:", &db);
        if (ours)
            installEscapedLike(db);
    }
    ~MemoryDb() { sqlite3_close(db); }

    // `text LIKE pattern ESCAPE escape`: 1, 0, "NULL" or "error: ..." (a null array binds NULL).
    QString like(const QByteArray &pattern, const QByteArray &text, const QByteArray &escape) const
    {
        sqlite3_stmt *st = nullptr;
        // The parameter numbers follow SQLite's function form like(pattern, text, escape), so the
        // pattern is ?1 although the text stands first in the expression.
        sqlite3_prepare_v2(db, "SELECT ?2 LIKE ?1 ESCAPE ?3", -1, &st, nullptr);
        const QByteArray *args[] = {&pattern, &text, &escape};
        for (int i = 0; i < 3; ++i) {
            // isNull tells QByteArray() from QByteArray(""): the first binds NULL, the second an
            // empty text, and SQLite answers them differently. The size is passed along, so a text
            // with a NUL inside is bound whole.
            if (args[i]->isNull())
                sqlite3_bind_null(st, i + 1);
            else
                sqlite3_bind_text(st, i + 1, args[i]->constData(), int(args[i]->size()), SQLITE_TRANSIENT);
        }
        // The error message is copied into the string before the statement is finalized, because
        // SQLite's message buffer belongs to the connection and later calls may overwrite it.
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? QStringLiteral("NULL")
                                                            : QString::number(sqlite3_column_int(st, 0));
        else
            out = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return out;
    }
};

} // namespace

class TestSqliteDb : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_home = std::make_unique<test::TestHome>(); }
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // returned early, so no open connection carries over to the next one.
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
        // SQLite integers are up to eight bytes wide, so they come back as 64-bit values; a plain
        // int would cut large ids.
        QCOMPARE(rows[0]["id"].typeId(), QMetaType::LongLong);
        QVERIFY(rows[0]["n"].isNull());
        QCOMPARE(runSync(a->query("PRAGMA user_version"))[0]["user_version"].toInt(), 2);

        // The handles a and b still exist while everything is closed. The open that follows has to
        // read the version kept in the file, find 2, and therefore skip onCreate.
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
        // The first statement succeeds and the second fails, so there is finished work to undo:
        // table u must be gone afterwards.
        v2.onUpgrade = [](SqlConnection &c, int, int) {
            c.exec("CREATE TABLE u(y)");
            c.exec("THIS IS NOT SQL");
        };
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(SqliteDatabase::open(path, v2)));
        // The failed open is not remembered, and nothing of the upgrade stayed.
        auto db = runSync(SqliteDatabase::open(path, v1));
        // Had the version been written apart from the upgrade's transaction, this could read 2 and
        // the upgrade would not be tried again.
        QCOMPARE(runSync(db->query("PRAGMA user_version"))[0]["user_version"].toInt(), 1);
        QCOMPARE(runSync(db->query("SELECT name FROM sqlite_master WHERE name='u'")).size(), 0);
    }

    void statementsRunInIssueOrderAndErrorsReachTheCaller()
    {
        auto db = runSync(SqliteDatabase::open(m_home->root() + "/c.db"));
        runSync(db->execute("CREATE TABLE t(v INTEGER)"));
        // All fifty inserts are issued before the first is waited for. Row ids grow in the order
        // of insertion, so row i must hold the value i; reordered work would show as a mismatch.
        std::vector<QCoro::Task<qint64>> pending;
        for (int i = 0; i < 50; ++i)
            pending.push_back(db->insert("INSERT INTO t(v) VALUES(?)", {i}));
        for (auto &t : pending)
            runSync(std::move(t));
        const SqlRows rows = runSync(db->query("SELECT v FROM t ORDER BY rowid"));
        QCOMPARE(rows.size(), 50);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(rows[i]["v"].toInt(), i);
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->query("SELECT * FROM missing")));
        // One placeholder and no values. SQLite itself would run this with the parameter as NULL,
        // so the wrapper has to compare the counts and throw.
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->query("SELECT ?", {})));
    }

    void transactionIsWhole()
    {
        auto db = runSync(SqliteDatabase::open(m_home->root() + "/d.db"));
        runSync(db->execute("CREATE TABLE t(v INTEGER UNIQUE)"));
        // The second insert breaks the UNIQUE constraint after the first has succeeded. Finding no
        // rows afterwards shows that the first was undone as well.
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->transaction([](SqlConnection &c) {
                                     c.execute("INSERT INTO t VALUES(1)");
                                     c.execute("INSERT INTO t VALUES(1)");
                                 })));
        QCOMPARE(runSync(db->query("SELECT * FROM t")).size(), 0);
    }

    // A connection to a file from outside runs defensive and trusts nothing its schema names:
    // a view of that file cannot call a function of ours.
    void anUntrustedConnectionTrustsNoSchema()
    {
        const QString path = m_home->root() + "/outside.db";
        {
            // The file is first opened writable, because the table and the view must be stored in
            // it before the read-only connection can meet them.
            SqlOpenOptions rw;
            auto db = runSync(SqliteDatabase::open(path, rw));
            runSync(db->run([](SqlConnection &c) {
                c.exec("CREATE TABLE t(a TEXT)");
                c.exec("INSERT INTO t VALUES('ab')");
                // With ESCAPE the expression becomes a call of the three-argument like function,
                // so reading the view depends on a function registered with the connection.
                c.exec("CREATE VIEW v AS SELECT a LIKE 'a%' ESCAPE '!' AS m FROM t");
            }));
            // Ours, the view may call our LIKE.
            QCOMPARE(runSync(db->query("SELECT m FROM v")).first().value("m").toInt(), 1);
            // One connection is shared per path, so without this close the open below could be
            // handed the writable one, with none of the outside options applied.
            runSync(SqliteDatabase::closePath(path));
        }
        SqlOpenOptions outside;
        outside.readOnly = true;
        outside.untrusted = true;
        auto db = runSync(SqliteDatabase::open(path, outside));
        const auto flags = runSync(db->run([](SqlConnection &c) {
            int defensive = -1, trusted = -1;
            // The value -1 asks sqlite3_db_config to report a setting without changing it. Both
            // variables start at -1, so a call that wrote nothing would not pass for an answer of
            // 0 or 1.
            sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
            sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
            return std::pair(defensive, trusted);
        }));
        // Defensive is on and trusted schema is off. SQLite then refuses a function that is not
        // marked innocuous when a view calls it, while the same call written directly in a
        // statement still works, as the two queries below show.
        QCOMPARE(flags, std::pair(1, 0));
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(db->query("SELECT m FROM v")));
        // Our own statements still use it.
        QCOMPARE(runSync(db->query("SELECT a LIKE 'a%' ESCAPE '!' AS m FROM t")).first().value("m").toInt(), 1);
    }

    // The names a check requires must be plain tables of the file.
    void requireTablesRefusesViewsAndVirtualTables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("table") << "plain" << true;
        // SQLite compares table names without regard to ASCII case, so the check has to accept
        // this spelling of plain.
        QTest::newRow("table, other case") << "PLAIN" << true;
        QTest::newRow("view") << "seen" << false;
        // sqlite_master lists a virtual table with the type "table" as well, so looking at the
        // type alone would let this row through.
        QTest::newRow("virtual table") << "words" << false;
        QTest::newRow("index") << "plain_a" << false;
        QTest::newRow("missing") << "nothing" << false;
    }
    void requireTablesRefusesViewsAndVirtualTables()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        auto db = runSync(SqliteDatabase::open(m_home->root() + "/kinds.db"));
        runSync(db->run([](SqlConnection &c) {
            // The IF NOT EXISTS clauses let this setup run for each data row, whether or not the
            // file already holds the schema.
            c.exec("CREATE TABLE IF NOT EXISTS plain(a)");
            c.exec("CREATE INDEX IF NOT EXISTS plain_a ON plain(a)");
            c.exec("CREATE VIEW IF NOT EXISTS seen AS SELECT * FROM plain");
            c.exec("CREATE VIRTUAL TABLE IF NOT EXISTS words USING fts5(w)");
        }));
        const bool ok = runSync(db->run([name](SqlConnection &c) {
            try {
                // The name under test goes in beside plain, which the first row shows to be
                // accepted, so a refusal can only come from the other name.
                requireTables(c, {QStringLiteral("plain"), name});
                return true;
            } catch (const SqlError &) {
                return false;
            }
        }));
        QCOMPARE(ok, accepted);
    }

    // Under a time bound an endless statement stops with an error soon after the bound; once
    // the bound is gone the connection runs the next statement as before.
    void aTimeBoundStopsAnEndlessStatement()
    {
        auto db = runSync(SqliteDatabase::open(m_home->root() + "/bound.db"));
        QElapsedTimer clock;
        clock.start();
        const QString error = runSync(db->run([](SqlConnection &c) {
            // Lives until the lambda returns, so the bound of 300 covers this one query and is
            // lifted before the connection takes its next work.
            SqlTimeBound bound(c, 300);
            try {
                // The recursion has no end condition, and ORDER BY has to gather the rows before
                // it can return the first, so LIMIT 1 does not cut the work short.
                c.query("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) "
                        "SELECT i FROM r ORDER BY i DESC LIMIT 1");
            } catch (const SqlError &e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        }));
        QVERIFY(!error.isEmpty());
        QVERIFY2(error.contains("interrupt"), qPrintable(error));
        // The window is loose on both sides: 250 lies a little under the bound of 300 to allow for
        // timer rounding, and 3000 leaves room for a slow machine.
        QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // A long but finite recursion on the same connection: a time bound still in force could
        // interrupt it before it has counted to 200000.
        QCOMPARE(runSync(db->query("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 200000) "
                                   "SELECT count(*) AS n FROM r"))
                     .first()
                     .value("n")
                     .toInt(),
                 200000);
    }

    void readOnlyOpenNeverCreatesAFile()
    {
        const QString path = m_home->root() + "/missing.db";
        SqlOpenOptions ro;
        ro.readOnly = true;
        // Opening a SQLite file for writing commonly creates it when it is missing. A read-only
        // open must fail instead and leave no empty file behind.
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(SqliteDatabase::open(path, ro)));
        QVERIFY(!QFile::exists(path));
        QFile junk(m_home->root() + "/junk.db");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // These 4096 bytes lack SQLite's file header. SQLite itself reads a file only when the
        // first statement needs it, yet here the open must already report the error, so it has to
        // touch the content.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(SqlError, runSync(SqliteDatabase::open(junk.fileName(), ro)));
    }


    // Our LIKE ... ESCAPE gives SQLite's own answers: chosen cases, then random ones.
    void escapedLikeAnswersAsSQLite_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("escape");
        const QByteArray bs("\\");
        QTest::newRow("substring, chinese") << QByteArray("%光明%") << QByteArray("那光明照耀") << bs;
        QTest::newRow("substring, ascii case") << QByteArray("%god%") << QByteArray("And GOD said") << bs;
        QTest::newRow("no fold beyond ascii") << QByteArray("%é%") << QByteArray("É") << bs;
        // Once C++ has read the literal, the pattern is %50\%%: anything, then 50 and a real
        // percent sign, then anything. The first zero in the text is a full-width one, so the
        // match has to come from the second number.
        QTest::newRow("escaped percent") << QByteArray("%50\\%%") << QByteArray("5０% 50%") << bs;
        QTest::newRow("escaped percent, absent") << QByteArray("%50\\%%") << QByteArray("500") << bs;
        QTest::newRow("escaped underscore") << QByteArray("%a\\_b%") << QByteArray("axb") << bs;
        QTest::newRow("escaped escape") << QByteArray("%a\\\\%") << QByteArray("a\\") << bs;
        QTest::newRow("escape ends the pattern") << QByteArray("%a\\") << QByteArray("a\\") << bs;
        QTest::newRow("one character") << QByteArray("_光") << QByteArray("明光") << bs;
        QTest::newRow("anchored start") << QByteArray("光%") << QByteArray("明光") << bs;
        QTest::newRow("empty pattern") << QByteArray("") << QByteArray("") << bs;
        QTest::newRow("percents only") << QByteArray("%%") << QByteArray("") << bs;
        // The text holds U+FFFE, which SQLite's UTF-8 reader turns into U+FFFD, the character in
        // the pattern. Comparing raw bytes would miss a match that comparing characters finds. The
        // literal is split so that the b is not read as another hex digit.
        QTest::newRow("replacement character") << QByteArray("%\xEF\xBF\xBD%")
                                               << QByteArray("a\xEF\xBF\xBE"
                                                             "b")
                                               << bs;
        QTest::newRow("escape is percent") << QByteArray("a%%b") << QByteArray("a%b") << QByteArray("%");
        QTest::newRow("escape is a letter") << QByteArray("%xx%") << QByteArray("x") << QByteArray("x");
        QTest::newRow("escape is chinese") << QByteArray("光%") << QByteArray("%") << QByteArray("光");
        // The length of 3 keeps the NUL and the b behind it in the array; built from the pointer
        // alone, it would end after the a.
        QTest::newRow("text stops at NUL") << QByteArray("%b%") << QByteArray("a\0b", 3) << bs;
        // QByteArray() is bound as NULL, for which LIKE yields NULL. The empty escape in the last
        // row is a text of no characters instead, which SQLite refuses with an error.
        QTest::newRow("null text") << QByteArray("%a%") << QByteArray() << bs;
        QTest::newRow("null pattern") << QByteArray() << QByteArray("a") << bs;
        QTest::newRow("null escape") << QByteArray("%a%") << QByteArray("a") << QByteArray();
        QTest::newRow("two-character escape") << QByteArray("%a%") << QByteArray("a") << QByteArray("ab");
        QTest::newRow("empty escape") << QByteArray("%a%") << QByteArray("a") << QByteArray("");
    }
    void escapedLikeAnswersAsSQLite()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, escape);
        const MemoryDb sqlite(false), ours(true);
        QCOMPARE(ours.like(pattern, text, escape), sqlite.like(pattern, text, escape));
    }

    void escapedLikeAnswersAsSQLiteOnRandomPatterns()
    {
        const MemoryDb sqlite(false), ours(true);
        const QList<QByteArray> letters{"a", "A", "b", "光", "明", "é", "%", "_", "\\", " "};
        // The seed is fixed and the C++ standard defines the sequence of mt19937, so a mismatch
        // found once turns up again on the next run.
        std::mt19937 random(20261217);
        auto word = [&](int most) {
            // Starts from "" so that a word of no letters is empty and not null; a null array
            // would bind NULL and leave the matching untried.
            QByteArray w("");
            // The count runs from 0 to most inclusive and is in letters, not bytes: one Chinese
            // letter adds three bytes.
            for (int n = int(random() % (most + 1)); n > 0; --n)
                w += letters[int(random() % letters.size())];
            return w;
        };
        // Patterns of the Bible search's form come often, so the byte search is walked as much.
        for (int i = 0; i < 20000; ++i) {
            const QByteArray pattern = i % 2 ? "%" + word(3) + "%" : word(6);
            const QByteArray text = word(8);
            // Where i is a multiple of 7 the escape is drawn from the letters, so it may be a
            // wildcard or take several bytes. The other rounds use the backslash.
            const QByteArray escape = i % 7 ? QByteArray("\\") : letters[int(random() % letters.size())];
            const QString expected = sqlite.like(pattern, text, escape);
            if (ours.like(pattern, text, escape) != expected)
                QFAIL(qPrintable(QString("'%1' LIKE '%2' ESCAPE '%3': SQLite says %4")
                                     .arg(QString::fromUtf8(text), QString::fromUtf8(pattern),
                                          QString::fromUtf8(escape), expected)));
        }
    }

    void escapedLikeKeepsThePatternLimit()
    {
        const MemoryDb sqlite(false), ours(true);
        // The pattern below has five bytes against a limit of 4. Limits belong to a single
        // connection, so both need the call.
        sqlite3_limit(sqlite.db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 4);
        sqlite3_limit(ours.db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 4);
        QCOMPARE(ours.like("%abc%", "abc", "\\"), sqlite.like("%abc%", "abc", "\\"));
        // The comparison above would also hold if neither side refused the pattern, so the error
        // is asked for on its own.
        QVERIFY(ours.like("%abc%", "abc", "\\").startsWith("error: "));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestSqliteDb)
#include "tst_sqlite_db.moc"
