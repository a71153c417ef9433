/*
 * Checks the path of a catalog entry from an SQL row map to a CatalogRow, its compact list form
 * and the text map handed to playback, then the rules that mark the playing entry. The later tests
 * turn to the list model and overlapping loads: ProbeModel passes a coroutine to runLoad, and a
 * Gate holds that coroutine until the test opens it, so completion order is chosen rather than
 * left to timing. Gates must be opened after their load has been started, because an emitted
 * signal is not remembered.
 */
#include <QCoroSignal>
#include <QtTest>

#include "common/item_keys.h"
#include "widget/catalog/catalog_list_model.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"
#include "widget/catalog/catalog_row.h"
#include "widget/catalog/catalog_row_reader.h"
#include "widget/catalog/playing_mark.h"

using namespace orv;
namespace K = orv::ItemKey;

namespace {

// Leaves out hymnPic and sets lyric2 to NULL, so callers get both an absent and a null column. The
// title follows the id: 42 gives "Title 42".
SqlRow messageRow(qint64 id, const QString &number, const QString &album = QStringLiteral("1971"),
                  const QString &playlistUrl = QStringLiteral("http://h/a.mp3"))
{
    return {{K::id, id},
            {K::category, QStringLiteral("message-zh")},
            {K::number, number},
            {K::title, QStringLiteral("Title %1").arg(id)},
            {K::artist, QStringLiteral("Speaker")},
            {K::album, album},
            {K::license, QStringLiteral("Hall")},
            {K::artUri, QStringLiteral("http://h/c.jpg")},
            {K::url, playlistUrl},
            {K::lyric1, QStringLiteral("http://h/l1.lrc")},
            {K::lyric2, QVariant()}};
}

// Opens when told, so a test decides when a load completes.
class Gate : public QObject
{
    Q_OBJECT
public:
    // Opens the gate and waits until the load behind it has taken its result.
    void openAndWait()
    {
        // The spy has to exist before the gate opens. The coroutine may resume inside the emit and
        // send passed at once, and a later spy would miss it.
        QSignalSpy through(this, &Gate::passed);
        emit opened();
        // wait() looks only for a new emission, so calling it after passed has already arrived
        // would run into its timeout.
        if (through.isEmpty())
            QVERIFY(through.wait());
        // passed is sent before the coroutine returns, so the awaiting side may still have work
        // queued. Handling events here lets it finish before the test looks at the model.
        QCoreApplication::processEvents();
    }
signals:
    void opened();
    void passed();
};

// The rows are taken by value so that they live in the coroutine frame while it is suspended. The
// gate is only a pointer and must outlive the wait.
QCoro::Task<QList<CatalogRow>> rowsAfter(Gate *gate, QList<CatalogRow> rows)
{
    auto signal = qCoro(gate, &Gate::opened);
    co_await signal;
    // Has to come before co_return, the last point where this body can still signal.
    emit gate->passed();
    co_return rows;
}

// The exception is thrown after the suspension, so it travels through the task to whoever awaits
// it and not to the caller that started the load.
QCoro::Task<QList<CatalogRow>> failingAfter(Gate *gate)
{
    auto signal = qCoro(gate, &Gate::opened);
    co_await signal;
    emit gate->passed();
    throw std::runtime_error("disk gone");
}

// The base as a list page uses it, with loads the test completes by hand.
class ProbeModel : public CatalogListModel
{
public:
    // The task is moved on because it cannot be copied. setRows sits in the callback, so rows
    // change only when runLoad accepts the result.
    void load(QCoro::Task<QList<CatalogRow>> task)
    {
        runLoad(std::move(task), [this](QList<CatalogRow> rows) { setRows(std::move(rows)); });
    }
    void key(const QString &k) { setListKey(k); }
};

// Keeps list order, so comparing the result checks the order as well as which rows are there.
QList<qint64> idsOf(const CatalogRowList &rows)
{
    QList<qint64> ids;
    for (const CatalogRow &r : rows)
        ids << r.id;
    return ids;
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the table for the slot of
// the same name. The names given to QFETCH must match the column names there.
class TestCatalogRows : public QObject
{
    Q_OBJECT
private slots:
    void addressEncoding_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("encoded");
        // The Chinese character is three bytes in UTF-8, E4 B8 AD, and each byte gets its own
        // percent escape.
        QTest::newRow("blank and Chinese")
            << QString::fromUtf8("http://h/a b/中.mp3") << "http://h/a%20b/%E4%B8%AD.mp3";
        // The percent sign is itself escaped to %25, so encoding twice changes the address again.
        // It must be applied once, to the stored form.
        QTest::newRow("percent encoded again") << "a%20b"
                                               << "a%2520b";
        // These are the punctuation characters that encodeURI in JavaScript also leaves alone, so
        // separators such as / ? & and # keep their role.
        QTest::newRow("kept set unchanged") << "!#$&'()*+,-./:;=?@_~"
                                            << "!#$&'()*+,-./:;=?@_~";
        QTest::newRow("letters and digits") << "AZaz09"
                                            << "AZaz09";
        QTest::newRow("brackets, quotes, backslash") << "[\"\\]{}|^`<>"
                                                     << "%5B%22%5C%5D%7B%7D%7C%5E%60%3C%3E";
        QTest::newRow("empty") << ""
                               << "";
    }
    void addressEncoding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, encoded);
        QCOMPARE(encodeAddress(stored), encoded);
    }

    void itemFromRowHasEveryKey()
    {
        SqlRow sql = messageRow(42, "71-0101", "1971", QString::fromUtf8("http://h/a b/中.mp3"));
        const CatalogRow row = CatalogRow::fromSql(sql);
        const QVariantMap item = row.toPlaybackItem("message-All");
        // hymnPic is absent from the source row and lyric2 is NULL, yet both keys appear with
        // empty text. The playlist value comes from the argument, not from the row.
        const QVariantMap expected{{K::id, "42"},
                                   {K::category, "message-zh"},
                                   {K::number, "71-0101"},
                                   {K::title, "Title 42"},
                                   {K::artist, "Speaker"},
                                   {K::album, "1971"},
                                   {K::license, "Hall"},
                                   {K::artUri, "http://h/c.jpg"},
                                   {K::url, "http://h/a%20b/%E4%B8%AD.mp3"},
                                   {K::hymnPic, ""},
                                   {K::lyric1, "http://h/l1.lrc"},
                                   {K::lyric2, ""},
                                   {K::playlist, "message-All"}};
        QCOMPARE(item, expected);
        // The id went in as a 64-bit integer and must come out as text, so the stored type is
        // checked besides the value.
        for (const QVariant &v : item)
            QCOMPARE(v.metaType(), QMetaType::fromType<QString>());
    }

    void nullColumnsReadAsEmptyText()
    {
        SqlRow sql{{K::id, 7}};
        for (const QString &c : {K::category, K::number, K::title, K::artist, K::album, K::license, K::artUri, K::url,
                                 K::hymnPic, K::lyric1, K::lyric2})
            sql.insert(c, QVariant());
        const QList<CatalogRow> rows = CatalogRow::fromSql(SqlRows{sql});
        QCOMPARE(rows.size(), 1); // the row stays
        const QVariantMap item = rows.first().toPlaybackItem("message-1971");
        for (auto it = item.cbegin(); it != item.cend(); ++it) {
            // These two have real values here, 7 and "message-1971", so the empty-text check does
            // not apply to them.
            if (it.key() == K::id || it.key() == K::playlist)
                continue;
            QCOMPARE(it.value().toString(), QString());
            QVERIFY(!it.value().toString().contains("null"));
        }
        QCOMPARE(item.value(K::id).toString(), QString("7"));
    }

    // The read straight into list rows gives the rows the row maps give: NULLs, numbers in a
    // text column, a missing column, repeated and empty texts, bound values, the same order.
    void directReadMakesTheRowsOfTheRowMaps()
    {
        test::TestHome home;
        auto db = test::runSync(SqliteDatabase::open(home.root() + "/rows.db"));
        test::runSync(db->run([](SqlConnection &c) {
            // album has no declared type, so SQLite keeps bound numbers as numbers; a TEXT column
            // would turn them into text on insert. hymnPic is left out to give the reader a
            // missing column.
            c.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, category TEXT, number TEXT, title TEXT, artist TEXT,"
                   " album, license TEXT, artUri TEXT, url TEXT, lyric1 TEXT, lyric2 TEXT)");
            c.execute("INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                      {1, "message-zh", "71-0101", "标题", "Speaker", "1971", "Hall", "http://h/c.jpg",
                       "http://h/a.mp3", "http://h/l.lrc", QVariant()});
            // Mixes empty text with NULL, and stores the album as the integer 1971 where the first
            // row has the text "1971".
            c.execute("INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                      {2, "message-zh", "71-0102", "", "Speaker", 1971, "Hall", QVariant(), "", QVariant(), ""});
            c.execute("INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                      {3, QVariant(), QVariant(), QVariant(), QVariant(), 1971.5, QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant()});
            c.execute("INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                      {4, "hymn-a", "9", "T", "Other", "A", "Hall", "x", "y", "z", "w"});
        }));
        // The first query returns ids 4, 3, 2, 1, the second binds a value and matches ids 1 and
        // 2, and the third puts title before id and omits the other columns, so fields cannot be
        // found by a fixed position.
        for (const auto &[sql, args] : {std::pair<QString, QVariantList>{"SELECT * FROM t ORDER BY id DESC", {}},
                                        {"SELECT * FROM t WHERE artist=?", {"Speaker"}},
                                        {"SELECT title, id FROM t", {}}}) {
            const QList<CatalogRow> maps = CatalogRow::fromSql(test::runSync(db->query(sql, args)));
            // The init captures give the closure its own copies of the query and arguments, and
            // the read happens inside run because it needs the connection.
            const CatalogRowList direct = test::runSync(
                db->run([sql = sql, args = args](SqlConnection &c) { return readCatalogRows(c, sql, args); }));
            QCOMPARE(direct.toList(), maps);
            QVERIFY(direct == CatalogRowList(maps));
            // Two empty lists would also compare equal, so this makes sure the comparisons above
            // had rows to work on.
            QVERIFY(!direct.isEmpty());
        }
        // Closes the database while home, whose directory holds the file, is still in scope.
        test::runSync(SqliteDatabase::closeAll());
    }

    // The compact rows give back every text as it went in, whatever its length (the length
    // before a text takes one byte up to 127 bytes, more beyond) or its script.
    void compactRowsKeepEveryText()
    {
        QList<CatalogRow> rows;
        // The values sit on both sides of the points where a length stored in seven-bit groups
        // needs another byte: 127 to 128, and 16383 to 16384. 70000 also exceeds what 16 bits can
        // hold.
        for (const int length : {0, 1, 127, 128, 16383, 16384, 70000}) {
            CatalogRow r = CatalogRow::fromSql(messageRow(length + 1, QString(length, QLatin1Char('n'))));
            // Each of these characters takes three UTF-8 bytes, so byte and character counts
            // differ. For length 127 the title has 2 + 42 = 44 characters but 132 bytes, past the
            // one-byte limit.
            r.title = QString::fromUtf8("标题") + QString(length / 3, QChar(0x4e2d));
            r.lyric2 = QString(length, QLatin1Char('z'));
            r.hymnPic = QString();
            rows.append(r);
        }
        const CatalogRowList compact(rows);
        QCOMPARE(compact.size(), rows.size());
        QCOMPARE(compact.toList(), rows);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Reads single fields by row index, which must agree with the fully unpacked rows;
            // bytes gives the UTF-8 form and text the decoded string.
            QCOMPARE(compact.id(i), rows.at(i).id);
            QCOMPARE(compact.text(i, CatalogRowList::Title), rows.at(i).title);
            QCOMPARE(compact.bytes(i, CatalogRowList::Lyric2), rows.at(i).lyric2.toUtf8());
            QCOMPARE(compact.text(i, CatalogRowList::HymnPic), QString());
        }
        CatalogRowList copy = compact;
        copy.append(rows.first());
        QCOMPARE(compact.size(), rows.size()); // a copy grows on its own
        QCOMPARE(copy.at(copy.size() - 1), rows.first());
    }

    void listItemsKeepTheShownOrderAndKey()
    {
        // The ids 3, 1, 2 and numbers c, a, b are both unsorted, so sorting by either would show
        // up in the result.
        const QList<CatalogRow> rows =
            CatalogRow::fromSql(SqlRows{messageRow(3, "c"), messageRow(1, "a"), messageRow(2, "b")});
        // The blank at the end of the key is deliberate input: it must reach the items untrimmed.
        const QVariantList items = playbackItems(rows, "search-ABC ");
        QCOMPARE(items.size(), 3);
        QStringList ids;
        for (const QVariant &v : items) {
            ids << v.toMap().value(K::id).toString();
            QCOMPARE(v.toMap().value(K::playlist).toString(), QString("search-ABC "));
        }
        QCOMPARE(ids, QStringList({"3", "1", "2"}));
    }

    void mark_data()
    {
        QTest::addColumn<QVariantMap>("current");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("marked");
        const QVariantMap playing{
            {K::id, "42"}, {K::number, "71-0101"}, {K::album, "1971"}, {K::playlist, "message-All"}};
        QVariantMap otherId = playing;
        otherId[K::id] = "43";
        QVariantMap otherNumber = playing;
        otherNumber[K::number] = "71-0102";
        QVariantMap noKey = playing;
        noKey.remove(K::playlist);
        QVariantMap paddedId = playing;
        // Ids are compared as text, so "042" does not match 42, while the integer 42 set below
        // becomes "42" and does.
        paddedId[K::id] = "042";
        QVariantMap numericId = playing;
        numericId[K::id] = 42;
        const int byId = int(PlayingMark::Field::Id), byNumber = int(PlayingMark::Field::Number);
        QTest::newRow("no current item") << QVariantMap() << "message-All" << byId << false;
        QTest::newRow("same id, other list key") << playing << "message-1971" << byId << false;
        QTest::newRow("other id") << otherId << "message-All" << byId << false;
        QTest::newRow("item without a list key") << noKey << "message-All" << byId << false;
        QTest::newRow("all equal") << playing << "message-All" << byId << true;
        QTest::newRow("id with a leading zero") << paddedId << "message-All" << byId << false;
        QTest::newRow("id as a number") << numericId << "message-All" << byId << true;
        // The current id is 43 and the row's is 42, but matching by number looks only at 71-0101
        // and the list key.
        QTest::newRow("by number, equal") << otherId << "message-All" << byNumber << true;
        QTest::newRow("by number, other number") << otherNumber << "message-All" << byNumber << false;
    }
    void mark()
    {
        QFETCH(QVariantMap, current);
        QFETCH(QString, listKey);
        QFETCH(int, field);
        QFETCH(bool, marked);
        const CatalogRow row = CatalogRow::fromSql(messageRow(42, "71-0101"));
        QCOMPARE(PlayingMark::rowMarked(current, row, listKey, PlayingMark::Field(field)), marked);
        // The whole list's marks follow the same rule, row by row.
        const CatalogRow other = CatalogRow::fromSql(messageRow(7, "71-0007"));
        // The matching row is in the middle, so the expected value 1 is its index and cannot be
        // confused with its id or with the first or last position.
        QCOMPARE(
            PlayingMark::markedRows(current, CatalogRowList({other, row, other}), listKey, PlayingMark::Field(field)),
            marked ? QList<int>{1} : QList<int>{});
    }

    // A year is marked only when the album equals it and the list key is "message-" followed by
    // it. The last row has a matching key but album 1972, so it stays unmarked.
    void yearMark_data()
    {
        QTest::addColumn<QVariantMap>("current");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("marked");
        QTest::newRow("none") << QVariantMap() << "1971" << false;
        QTest::newRow("year list of that year")
            << QVariantMap{{K::album, "1971"}, {K::playlist, "message-1971"}} << "1971" << true;
        QTest::newRow("same year from the All list")
            << QVariantMap{{K::album, "1971"}, {K::playlist, "message-All"}} << "1971" << false;
        QTest::newRow("another year's list")
            << QVariantMap{{K::album, "1972"}, {K::playlist, "message-1972"}} << "1971" << false;
        QTest::newRow("album and key disagree")
            << QVariantMap{{K::album, "1972"}, {K::playlist, "message-1971"}} << "1971" << false;
    }
    void yearMark()
    {
        QFETCH(QVariantMap, current);
        QFETCH(QString, year);
        QFETCH(bool, marked);
        QCOMPARE(PlayingMark::yearMarked(current, year), marked);
    }

    // Item and row are the same in both calls, so the list key alone decides the result. The field
    // argument is left to its default.
    void allListMarksNothingForAYearQueue()
    {
        const QVariantMap fromYear{{K::id, "42"}, {K::album, "1971"}, {K::playlist, "message-1971"}};
        const CatalogRow row = CatalogRow::fromSql(messageRow(42, "71-0101"));
        QVERIFY(!PlayingMark::rowMarked(fromYear, row, "message-All"));
        QVERIFY(PlayingMark::rowMarked(fromYear, row, "message-1971"));
    }

    void olderLoadFinishingLastIsDropped()
    {
        ProbeModel model;
        Gate first, second;
        QSignalSpy finished(&model, &StaleListModel::loadFinished);
        model.load(rowsAfter(&first, CatalogRow::fromSql(SqlRows{messageRow(1, "a")})));
        model.load(rowsAfter(&second, CatalogRow::fromSql(SqlRows{messageRow(2, "b"), messageRow(3, "c")})));
        QVERIFY(model.loading());
        second.openAndWait();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(idsOf(model.rows()), QList<qint64>({2, 3}));
        // The first load is still waiting here, so loading follows the newest load and not the
        // number of loads in flight.
        QVERIFY(!model.loading());
        first.openAndWait(); // the older result arrives last
        QCOMPARE(idsOf(model.rows()), QList<qint64>({2, 3}));
        // A dropped result is silent: no second loadFinished is sent for it.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(model.count(), 2);
    }

    void olderFailureIsDroppedNewestFailureKeepsRows()
    {
        ProbeModel model;
        Gate a, b, c;
        // Puts one row in the model first, so there is something for the later failure to leave in
        // place.
        model.load(rowsAfter(&a, CatalogRow::fromSql(SqlRows{messageRow(1, "a")})));
        a.openAndWait();
        model.load(failingAfter(&b));
        model.load(failingAfter(&c));
        b.openAndWait(); // stale failure: nothing happens
        // The newest load is still waiting, so a stale failure may neither end the loading state
        // nor set the error text.
        QVERIFY(model.loading());
        QCOMPARE(model.errorText(), QString());
        c.openAndWait();
        QVERIFY(!model.loading());
        QCOMPARE(model.errorText(), QString("disk gone"));
        QCOMPARE(idsOf(model.rows()), QList<qint64>({1}));
    }

    void modelLoadOutlivedByItsLoad()
    {
        // Declared outside the inner block so that it outlives the model and can still resume the
        // suspended load.
        Gate gate;
        {
            ProbeModel model;
            model.load(rowsAfter(&gate, {}));
        }
        gate.openAndWait(); // must not touch the gone model
        // Getting this far is the check: the load resumed and sent passed after its model was
        // destroyed.
        QVERIFY(true);
    }
};

// Runs with a QCoreApplication and no display, which still provides the event handling the gates
// and database tasks rely on.
QTEST_GUILESS_MAIN(TestCatalogRows)
#include "tst_catalog_rows.moc"
