/*
 * Checks the user's annotation database and the data access class on top of it against a real
 * SQLite file. UserAnnotationDb::instance() opens the file, or creates it with its tables, and
 * AnnotationDao writes and reads the user's data in it. Raw SQL from queryUser() goes to the same
 * database, both to look behind the DAO and to set times, because rows written within one
 * millisecond have no order. Each test gets a home of its own, and the connections are closed
 * after it.
 */
#include <QtTest>

#include "features/read/data/annotation_dao.h"
#include "features/read/data/user_annotation_db.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

#include <sqlite3.h>

using namespace orv;
using orv::test::runSync;

namespace {

// Goes through instance(), so even the first query of a test creates the file and its tables. It
// also serves for INSERT, UPDATE and DROP, where the returned rows are ignored.
SqlRows queryUser(const QString &sql, const QVariantList &args = {})
{
    auto db = runSync(UserAnnotationDb::instance());
    return runSync(db->query(sql, args));
}

// Lists names in rowid order of sqlite_master, which here is the order of creation; the expected
// lists depend on it. Names beginning with sqlite_ are left out because SQLite makes those itself,
// for example the index behind a primary key.
QStringList names(const QString &type)
{
    QStringList out;
    for (const SqlRow &r : queryUser(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT "
                                                    "LIKE 'sqlite_%' ORDER BY rowid"),
                                     {type}))
        out << r.value("name").toString();
    return out;
}

// A file made by a later application: user version 2 and a table of its own.
void writeLaterFile(const QString &path)
{
    // Plain sqlite3 calls are used because opening the path through UserAnnotationDb would build
    // that class's own tables in it.
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
    QVERIFY(sqlite3_exec(db,
                         "CREATE TABLE later(v TEXT); INSERT INTO later VALUES('keep me'); PRAGMA user_version = 2;",
                         nullptr, nullptr, nullptr)
            == SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class TestUserAnnotations : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;

private slots:
    void init() { m_home = std::make_unique<test::TestHome>(); }
    void cleanup() { runSync(SqliteDatabase::closeAll()); }

    void firstStartCreatesSixTablesAndFiveIndexes()
    {
        // Must come before the first query, which creates the file. Asking for the path alone does
        // not.
        QVERIFY(!QFile::exists(UserAnnotationDb::filePath()));
        QCOMPARE(names("table"), (QStringList{"bookmarks", "highlights", "reading_history", "bible_bookmarks",
                                              "bible_highlights", "bible_reading_history"}));
        QCOMPARE(names("index"), (QStringList{"idx_bookmarks_date", "idx_bookmarks_created", "idx_highlights_date",
                                              "idx_bible_bookmarks_v", "idx_bible_highlights_v"}));
        QCOMPARE(queryUser("PRAGMA user_version").first().value("user_version").toInt(), 1);
        // The creation statements as stored.
        const SqlRows ddl = queryUser("SELECT sql FROM sqlite_master WHERE name = 'reading_history'");
        // SQLite keeps the text of a CREATE TABLE statement, so this compares spacing and the
        // order of clauses too, not only the meaning.
        QCOMPARE(ddl.first().value("sql").toString(),
                 QString("CREATE TABLE reading_history (lang TEXT NOT NULL DEFAULT 'zh', date_code TEXT NOT NULL, "
                         "last_block INTEGER NOT NULL DEFAULT 1, last_segment INTEGER NOT NULL DEFAULT 0, "
                         "last_read_at INTEGER NOT NULL, last_position_ms INTEGER NOT NULL DEFAULT 0, "
                         "PRIMARY KEY (lang, date_code))"));
        QCOMPARE(UserAnnotationDb::columns("bookmarks"),
                 (QStringList{"id", "lang", "date_code", "block_number", "segment_id", "title", "note", "created_at"}));
        // The column lists of the definition are the columns of the file.
        for (const UserAnnotationDb::Table &t : UserAnnotationDb::tables()) {
            QStringList cols;
            for (const SqlRow &r : queryUser(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.name}))
                cols << r.value("name").toString();
            QCOMPARE(cols, t.columnNames());
        }
    }

    void aReopenCreatesNothing()
    {
        runSync(UserAnnotationDb::instance());
        // The missing index is the trace: a creation step that ran again would bring the count
        // back from four to five.
        queryUser("DROP INDEX idx_bookmarks_created");
        runSync(SqliteDatabase::closeAll());
        QCOMPARE(names("index").size(), 4); // no creation step ran again
        QCOMPARE(queryUser("PRAGMA user_version").first().value("user_version").toInt(), 1);
    }

    void twoFirstCallsShareOneConnection()
    {
        // Both calls are made before either is waited for, so the second may come while the first
        // is still opening the file.
        auto a = UserAnnotationDb::instance();
        auto b = UserAnnotationDb::instance();
        auto da = runSync(std::move(a));
        auto db = runSync(std::move(b));
        QCOMPARE(da, db);
        QCOMPARE(names("table").size(), 6);
    }

    void aLaterVersionIsKeptAside()
    {
        const QString path = UserAnnotationDb::filePath();
        writeLaterFile(path);
        // The first access of this test. Opening finds version 2 where this code writes 1, moves
        // that file aside and builds a new one, and the bookmark goes into the new file.
        runSync(AnnotationDao::addBookmark("zh", "20010101", 1, 0, "t"));
        QCOMPARE(queryUser("PRAGMA user_version").first().value("user_version").toInt(), 1);
        QCOMPARE(names("table").size(), 6);
        const QString aside = QFileInfo(path).dir().filePath("orvella_user_data.v2.db");
        QVERIFY(QFile::exists(aside));
        sqlite3 *db = nullptr;
        QVERIFY(sqlite3_open_v2(QFile::encodeName(aside).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QVERIFY(sqlite3_prepare_v2(db, "SELECT v FROM later", -1, &st, nullptr) == SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into a QString first.
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))), QString("keep me"));
        sqlite3_finalize(st);
        sqlite3_close(db);

        // A second later file takes the next free name.
        runSync(SqliteDatabase::closeAll());
        // By now this is the new version 1 file. It is removed so that a later file can stand
        // there again, while the one already set aside keeps its name and forces the ending v2-1.
        QFile::remove(path);
        writeLaterFile(path);
        runSync(UserAnnotationDb::instance());
        QVERIFY(QFile::exists(QFileInfo(path).dir().filePath("orvella_user_data.v2-1.db")));
    }

    void transactionRollsBackAsOne()
    {
        runSync(AnnotationDao::addBookmark("zh", "d", 1, 0, "kept"));
        try {
            // Both statements succeed before the exception, so the rollback has to bring back the
            // deleted bookmark and take away the new highlight.
            runSync(UserAnnotationDb::transaction([](SqlConnection &c) {
                c.execute("DELETE FROM bookmarks");
                c.execute("INSERT INTO highlights (lang, date_code, start_block, start_segment, end_block, "
                          "end_segment, color_id, created_at) VALUES ('zh', 'd', 1, 0, 1, 0, 1, 0)");
                throw std::runtime_error("stop");
            }));
            QFAIL("no failure");
        } catch (const std::runtime_error &) {}
        QCOMPARE(runSync(AnnotationDao::listAllBookmarks("zh")).size(), 1);
        QVERIFY(runSync(AnnotationDao::getHighlights("zh", "d")).isEmpty());
        // The callback's result comes back through transaction(), here the number of deleted rows.
        // It also shows that a new transaction can run after the rollback.
        const int n = runSync(
            UserAnnotationDb::transaction([](SqlConnection &c) { return int(c.execute("DELETE FROM bookmarks")); }));
        QCOMPARE(n, 1);
    }

    void historyDefaults()
    {
        queryUser("INSERT INTO reading_history (date_code, last_read_at) VALUES ('x', 5)");
        const SqlRow r = queryUser("SELECT * FROM reading_history").first();
        QCOMPARE(r.value("lang").toString(), QString("zh"));
        QCOMPARE(r.value("last_block").toLongLong(), qint64(1));
        QCOMPARE(r.value("last_segment").toLongLong(), qint64(0));
        QCOMPARE(r.value("last_position_ms").toLongLong(), qint64(0));
    }

    void bookmarks()
    {
        QVERIFY(runSync(AnnotationDao::addBookmark("zh", "20010101", 3, 1000002, "标题")));
        // Same language, sermon, block and segment: the second add returns false and, as the title
        // check below shows, leaves the first row as it was.
        QVERIFY(!runSync(AnnotationDao::addBookmark("zh", "20010101", 3, 1000002, "again")));
        QVERIFY(runSync(AnnotationDao::addBookmark("en", "20010101", 3, 1000002, "other language")));
        QVERIFY(runSync(AnnotationDao::addBookmark("zh", "20010101", 1, 0, "first")));
        QVERIFY(runSync(AnnotationDao::addBookmark("zh", "20020202", 9, 2, "newest")));
        const QList<SermonBookmark> one = runSync(AnnotationDao::getBookmarks("zh", "20010101"));
        QCOMPARE(one.size(), 2);
        // Ordered by block within a sermon, not by time: block 1 was added after block 3.
        QCOMPARE(one.at(0).blockNumber, qint64(1));
        QCOMPARE(one.at(1).title, QString("标题"));
        QCOMPARE(one.at(1).segmentId, qint64(1000002));
        QCOMPARE(queryUser("SELECT count(*) AS n FROM bookmarks WHERE note IS NULL").first().value("n").toInt(), 4);
        // Newest first: created in the same millisecond they keep no order, so set the times.
        queryUser("UPDATE bookmarks SET created_at = id * 10");
        const QList<SermonBookmark> all = runSync(AnnotationDao::listAllBookmarks("zh"));
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.first().title, QString("newest"));

        runSync(AnnotationDao::deleteBookmarkAt("zh", "20010101", 3, 1000002));
        QCOMPARE(runSync(AnnotationDao::getBookmarks("zh", "20010101")).size(), 1);
        QCOMPARE(runSync(AnnotationDao::getBookmarks("en", "20010101")).size(), 1);
        // Of three Chinese bookmarks one went by its place and the newest now goes by its id,
        // which leaves one.
        runSync(AnnotationDao::deleteBookmark(all.first().id));
        QCOMPARE(runSync(AnnotationDao::listAllBookmarks("zh")).size(), 1);
    }

    // The ends are put in order by a single number, and the rows fit block × 100000 + segment. For
    // 3, 1000002 that is 1300002, more than the 500000 of 5, 0, so the two ends change places
    // although block 3 comes first. For 2, 100000 and 3, 0 it is 300000 both times, and equal ends
    // stay as given.
    void highlightEnds_data()
    {
        QTest::addColumn<QList<qint64>>("given"); // start block, segment, end block, segment
        QTest::addColumn<QList<qint64>>("stored");
        QTest::newRow("in order") << QList<qint64>{3, 0, 5, 0} << QList<qint64>{3, 0, 5, 0};
        QTest::newRow("reversed") << QList<qint64>{5, 0, 3, 0} << QList<qint64>{3, 0, 5, 0};
        QTest::newRow("coarse key outweighs blocks")
            << QList<qint64>{3, 1000002, 5, 0} << QList<qint64>{5, 0, 3, 1000002};
        QTest::newRow("equal keys keep the order") << QList<qint64>{2, 100000, 3, 0} << QList<qint64>{2, 100000, 3, 0};
        QTest::newRow("same place") << QList<qint64>{4, 1, 4, 1} << QList<qint64>{4, 1, 4, 1};
    }
    void highlightEnds()
    {
        QFETCH(QList<qint64>, given);
        QFETCH(QList<qint64>, stored);
        const qint64 id = runSync(AnnotationDao::addHighlight("zh", "d", 4, given[0], given[1], given[2], given[3]));
        const QList<SermonHighlight> hs = runSync(AnnotationDao::getHighlights("zh", "d"));
        QCOMPARE(hs.size(), 1);
        const SermonHighlight &h = hs.first();
        QCOMPARE(h.id, id);
        // When the ends are swapped, a block and its segment move together as a pair.
        QCOMPARE((QList<qint64>{h.startBlock, h.startSegment, h.endBlock, h.endSegment}), stored);
        QCOMPARE(h.colorId, 4);
        QVERIFY(h.createdAt > 1600000000000);
        runSync(AnnotationDao::deleteHighlight(id));
        QVERIFY(runSync(AnnotationDao::getHighlights("zh", "d")).isEmpty());
    }

    void sermonHistory()
    {
        // A touch of a sermon never saved writes nothing.
        runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", std::nullopt));
        QCOMPARE(runSync(AnnotationDao::getSermonLastBlock("zh", "20010101")), std::nullopt);
        // Counts in the table itself, so a row written but not reported would still be noticed.
        QCOMPARE(queryUser("SELECT count(*) AS n FROM reading_history").first().value("n").toInt(), 0);
        QCOMPARE(runSync(AnnotationDao::getLastSermonHistory("zh")), std::nullopt);

        runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", 7));
        QCOMPARE(runSync(AnnotationDao::getSermonLastBlock("zh", "20010101")), std::optional<qint64>(7));
        QCOMPARE(runSync(AnnotationDao::getSermonLastBlock("en", "20010101")), std::nullopt);
        runSync(AnnotationDao::upsertSermonHistory("zh", "20020202", 2));
        // Both rows were just written and may carry the same time, so fixed times settle that
        // 20010101 is the latest.
        queryUser("UPDATE reading_history SET last_read_at = 100 WHERE date_code = '20010101'");
        queryUser("UPDATE reading_history SET last_read_at = 50 WHERE date_code = '20020202'");
        QCOMPARE(runSync(AnnotationDao::getLastSermonHistory("zh")), (std::optional<SermonLastRead>{{"20010101", 7}}));
        // A touch moves a saved sermon to the front, its block kept.
        runSync(AnnotationDao::upsertSermonHistory("zh", "20020202", std::nullopt));
        // The touch sets the present time, far above the 100 of the other sermon, and passes no
        // block, so the 2 stays.
        QCOMPARE(runSync(AnnotationDao::getLastSermonHistory("zh")), (std::optional<SermonLastRead>{{"20020202", 2}}));
        const SqlRow row = queryUser("SELECT * FROM reading_history WHERE date_code = '20020202'").first();
        QCOMPARE(row.value("last_segment").toInt(), 0);
        QCOMPARE(row.value("last_position_ms").toInt(), 0);

        // Twenty-five sermons, c00 to c24, with times rising from 1000 to 1024. The list stops at
        // twenty, newest first, so it runs from c24 down to c05.
        for (int i = 0; i < 25; ++i) {
            queryUser("INSERT INTO reading_history (lang, date_code, last_block, last_read_at) VALUES ('en', ?, 1, ?)",
                      {QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), 1000 + i});
        }
        const QStringList recent = runSync(AnnotationDao::recentSermonDateCodes("en"));
        QCOMPARE(recent.size(), 20);
        QCOMPARE(recent.first(), QString("c24"));
        QCOMPARE(recent.last(), QString("c05"));
    }

    void bibleAnnotations()
    {
        QVERIFY(runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 3, 16, "a")));
        QVERIFY(!runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 3, 16, "b")));
        QVERIFY(runSync(AnnotationDao::addBibleBookmark("ckjv", "约翰福音", 4, 1, "c")));
        QVERIFY(runSync(AnnotationDao::addBibleBookmark("ckjv", "创世记", 1, 1, "d")));
        QVERIFY(runSync(AnnotationDao::addBibleBookmark("kjv", "John", 3, 16, "e")));
        // Makes the order of adding the order of time, so in ckjv the bookmark titled d is the
        // newest and the one titled a the oldest.
        queryUser("UPDATE bible_bookmarks SET created_at = id");
        const QList<BibleBookmark> all = runSync(AnnotationDao::getBibleBookmarks("ckjv"));
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.first().title, QString("d"));
        QCOMPARE(all.last().reference(), QString("约翰福音 3:16"));
        QCOMPARE(runSync(AnnotationDao::getBibleBookmarks("ckjv", QString("约翰福音"))).size(), 2);
        QCOMPARE(runSync(AnnotationDao::getBibleBookmarks("ckjv", QString("约翰福音"), 4)).size(), 1);
        // The chapter filter works without a book: chapter 1 finds one of the three bookmarks.
        QCOMPARE(runSync(AnnotationDao::getBibleBookmarks("ckjv", std::nullopt, 1)).size(), 1);
        runSync(AnnotationDao::deleteBibleBookmark(all.first().id));
        QCOMPARE(runSync(AnnotationDao::getBibleBookmarks("ckjv")).size(), 2);

        // The verses are given backwards, 7 to 3, in chapter 3 with colour 2; they are stored as 3
        // to 7.
        const qint64 id = runSync(AnnotationDao::addBibleHighlight("kjv", "John", 3, 7, 3, 2));
        const QList<BibleHighlight> hs = runSync(AnnotationDao::getBibleHighlights("kjv", "John", 3));
        QCOMPARE(hs, (QList<BibleHighlight>{{id, 3, 7, 2}}));
        QVERIFY(runSync(AnnotationDao::getBibleHighlights("ckjv", "John", 3)).isEmpty());
        runSync(AnnotationDao::deleteBibleHighlight(id));
        QVERIFY(runSync(AnnotationDao::getBibleHighlights("kjv", "John", 3)).isEmpty());

        QCOMPARE(runSync(AnnotationDao::getBibleHistory("ckjv")), std::nullopt);
        runSync(AnnotationDao::upsertBibleHistory("ckjv", "约翰福音", 3));
        runSync(AnnotationDao::upsertBibleHistory("ckjv", "约翰福音", 3)); // replaced, not doubled
        QCOMPARE(runSync(AnnotationDao::listBibleHistory("ckjv")).size(), 1);
        // Each chapter number also serves as its time, 1 to 24. With the entry saved above that
        // makes 25, five more than the list returns.
        for (int c = 1; c <= 24; ++c)
            queryUser("INSERT INTO bible_reading_history VALUES ('ckjv', '诗篇', ?, ?)", {c, qint64(c)});
        // This entry was saved with the present time and would come first; at 10 it falls behind
        // chapter 24 of the other book.
        queryUser("UPDATE bible_reading_history SET last_read_at = 10 WHERE book_name = '约翰福音'");
        const QList<BibleHistoryEntry> list = runSync(AnnotationDao::listBibleHistory("ckjv"));
        QCOMPARE(list.size(), 20);
        QCOMPARE(list.first(), (BibleHistoryEntry{"诗篇", 24, 24}));
        QCOMPARE(runSync(AnnotationDao::getBibleHistory("ckjv")), (std::optional<BibleLastRead>{{"诗篇", 24}}));
    }

    void valuesAreBound()
    {
        // Pasted into a statement, this text would end the string and drop a table. As a bound
        // date code and title it has to come back unchanged.
        const QString odd = QStringLiteral("'); DROP TABLE bookmarks;--");
        QVERIFY(runSync(AnnotationDao::addBookmark("zh", odd, 1, 0, odd)));
        QCOMPARE(runSync(AnnotationDao::getBookmarks("zh", odd)).first().title, odd);
        QCOMPARE(names("table").size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestUserAnnotations)
#include "tst_user_annotations.moc"
