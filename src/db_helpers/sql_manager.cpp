/*
 * Defines the catalog database's tables with their upgrade, and runs the catalog's reads and
 * writes on it. An operation builds its statement, mostly through CatalogSql, and hands it to rows
 * or changes, which open the database, run it and pass the result back; insertByMap does the same
 * by itself and insertBatch uses a transaction. Only deleteAll and deleteByWhere announce their
 * change here, so after the other writes that is left to the caller.
 */
#include "db_helpers/sql_manager.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include "common/item_keys.h"
#include "db_helpers/catalog_events.h"
#include "platform/files/folders.h"

namespace orv {

namespace {

// Builds the newest schema directly, with listened already in the form upgradeSchema produces. A
// change to a table has to be made in both functions, or new and upgraded files will differ.
void createSchema(SqlConnection &c)
{
    // Without IF NOT EXISTS this statement fails when the table is there already, so the function
    // needs a database that has no settings table yet.
    c.exec(QStringLiteral("CREATE TABLE settings(id INTEGER PRIMARY KEY,project TEXT,setup TEXT)"));
    // Unlike the other item tables, message has no hymnPic column; normalizeMessageRow fills the
    // gap when a row is copied from here.
    c.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS message(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
                       "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS hymns(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
                          "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
                          "lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS played(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
                          "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
                          "lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS collect(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
                          "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
                          "lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS playlist(id INTEGER PRIMARY KEY,playlist TEXT)"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS plDetail(id INTEGER PRIMARY KEY,category TEXT,playlist TEXT,"
                          "number TEXT,title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,"
                          "hymnPic TEXT,lyric1 TEXT,lyric2 TEXT)"));
    // The pair is unique, not the number: ("zh", "12") and ("en", "12") can stand side by side, a
    // second ("zh", "12") cannot.
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS listened(id INTEGER PRIMARY KEY,lang TEXT NOT NULL DEFAULT 'zh',"
                          "number TEXT,UNIQUE(lang, number))"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS playBack(id INTEGER PRIMARY KEY,time TEXT,playingList TEXT,"
                          "repeatState TEXT,shuffleMode TEXT)"));
}

void upgradeSchema(SqlConnection &c, int oldVersion, int)
{
    if (oldVersion < 2) {
        // SQLite cannot add a UNIQUE constraint to an existing table, so a new table is built,
        // filled and then given the old name.
        c.exec(QStringLiteral("CREATE TABLE listened_v2(id INTEGER PRIMARY KEY,lang TEXT NOT NULL DEFAULT 'zh',"
                              "number TEXT,UNIQUE(lang, number))"));
        // Marks from before the lang column all become "zh". OR IGNORE skips repeats that would
        // break the new constraint: of two old rows with number "5" one is kept, and the upgrade
        // goes on instead of failing.
        c.exec(QStringLiteral(
            "INSERT OR IGNORE INTO listened_v2(id, lang, number) SELECT id, 'zh', number FROM listened"));
        // The old table has to go before the rename, because its name is still taken until then.
        // Dropping it before the copy would lose the marks.
        c.exec(QStringLiteral("DROP TABLE listened"));
        c.exec(QStringLiteral("ALTER TABLE listened_v2 RENAME TO listened"));
    }
}

} // namespace

// ---- SqlManager ------------------------------------------------------------------------------

QString SqlManager::getDatabasePath()
{
    return QDir(folders::documentsDir()).filePath(QString::fromLatin1(kFileName));
}

// Both callbacks must end at the schema that kVersion stands for. A schema change needs a higher
// version, or existing files will not be upgraded.
SqlOpenOptions SqlManager::openOptions()
{
    SqlOpenOptions o;
    o.version = kVersion;
    o.onCreate = createSchema;
    o.onUpgrade = upgradeSchema;
    return o;
}

// rows, changes and insertByMap call this each time instead of relying on an earlier handle, so
// they also work after the database has been closed in between.
QCoro::Task<std::shared_ptr<SqliteDatabase>> SqlManager::createDatabase()
{
    auto opened = SqliteDatabase::open(getDatabasePath(), openOptions());
    co_return co_await opened;
}

// The statement is taken by value and moved on, so it does not depend on the caller's data while
// the task waits. The local db pointer keeps the database object alive until the result is there.
QCoro::Task<SqlRows> SqlManager::rows(CatalogSql::Statement s)
{
    auto opened = createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    auto q = db->query(std::move(s.sql), std::move(s.args));
    co_return co_await q;
}

QCoro::Task<qint64> SqlManager::changes(CatalogSql::Statement s)
{
    auto opened = createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    auto q = db->execute(std::move(s.sql), std::move(s.args));
    co_return co_await q;
}

// Each operation builds (and so checks) its statement before anything is opened.

QCoro::Task<SqlRows> SqlManager::queryList(QString table)
{
    auto t = rows(CatalogSql::selectAll(table));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryListColumns(QString table, QStringList columns)
{
    auto t = rows(CatalogSql::selectColumns(table, columns));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryByParams(QString table, QString column, QVariant value)
{
    auto t = rows(CatalogSql::selectByParam(table, column, value));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryListState(QString table, QString orderBy)
{
    auto t = rows(CatalogSql::selectOrdered(table, orderBy));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryByWhere(QString table, QString where, QVariantList args)
{
    auto t = rows(CatalogSql::selectWhere(table, where, args));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::queryCount()
{
    auto t = rows(CatalogSql::countAll(QStringLiteral("message")));
    const SqlRows r = co_await t;
    // The count is read by the column name "n", so the statement from countAll has to use that
    // alias. No row at all counts as 0.
    co_return r.isEmpty() ? 0 : r.first().value(QStringLiteral("n")).toLongLong();
}

QCoro::Task<qint64> SqlManager::queryListenedCount(QString lang)
{
    // Marks whose number is not in the message table are left out: with "zh" marks for 1, 2 and 3
    // but only 1 and 2 in the table, the result is 2. The language is tested on the mark alone,
    // not on the message's category.
    CatalogSql::Statement count{QStringLiteral("SELECT count(*) AS n FROM listened WHERE lang = ? "
                                               "AND number IN (SELECT number FROM message)"),
                                {lang}};
    auto t = rows(std::move(count));
    const SqlRows r = co_await t;
    co_return r.isEmpty() ? 0 : r.first().value(QStringLiteral("n")).toLongLong();
}

namespace {
QVariantList toVariants(const QStringList &l)
{
    QVariantList v;
    v.reserve(l.size());
    for (const QString &s : l)
        v << s;
    return v;
}
} // namespace

QCoro::Task<SqlRows> SqlManager::queryListParams(QStringList numbers)
{
    // The last argument chooses the side: false selects the listed numbers, true in
    // queryListParamsNot selects the others. With messages 1, 2 and 3 and the list 1, 2 the two
    // calls give 1, 2 and 3.
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), ItemKey::number, toVariants(numbers), false));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryListParamsNot(QStringList numbers)
{
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), ItemKey::number, toVariants(numbers), true));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryYearListenList(QString album, QStringList numbers)
{
    // The same selection as in queryListParams, narrowed to one album by the extra column and its
    // value.
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), ItemKey::number, toVariants(numbers), false,
                                       ItemKey::album, {album}));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryYearNotListenList(QString album, QStringList numbers)
{
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), ItemKey::number, toVariants(numbers), true,
                                       ItemKey::album, {album}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::insertByMap(QString table, QVariantMap row)
{
    // Built before the database is opened, so a table or column that CatalogSql refuses fails
    // without touching the file.
    CatalogSql::Statement s = CatalogSql::insertOrReplace(table, row);
    auto opened = createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    auto q = db->insert(std::move(s.sql), std::move(s.args));
    co_return co_await q;
}

QCoro::Task<> SqlManager::insertBatch(QString table, QList<QVariantMap> rowMaps)
{
    if (rowMaps.isEmpty())
        co_return;
    // All statements are built before the transaction begins. If the third of five maps is refused
    // here, none of the five is written.
    QList<CatalogSql::Statement> statements;
    statements.reserve(rowMaps.size());
    for (const QVariantMap &r : std::as_const(rowMaps))
        statements << CatalogSql::insertOrReplace(table, r);
    // The statements are moved into the function object, which owns them for as long as the
    // transaction needs them. An insert that fails in the loop undoes the ones before it.
    auto t = transaction([statements = std::move(statements)](CatalogTx &tx) {
        for (const auto &s : statements)
            tx.connection().execute(s.sql, s.args);
    });
    co_await t;
}

QCoro::Task<qint64> SqlManager::deleteAll(QString table)
{
    auto t = changes(CatalogSql::deleteAll(table));
    const qint64 n = co_await t;
    // Reached only when the delete succeeded, but also when the table was already empty and n is
    // 0.
    CatalogEvents::announce(table);
    co_return n;
}

QCoro::Task<qint64> SqlManager::delByParams(QString table, QString category, QString number)
{
    // Both columns must match, because a number alone can occur in several categories. Nothing is
    // announced.
    auto t = changes(CatalogSql::deleteWhereEquals(table, {ItemKey::category, ItemKey::number}, {category, number}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::delOneSong(QString playlist, QString number)
{
    // Rows are matched by playlist and number alone, whereas checkSong also compares the category.
    auto t = changes(CatalogSql::deleteWhereEquals(QStringLiteral("plDetail"), {ItemKey::playlist, ItemKey::number},
                                                   {playlist, number}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::deleteByParams(QString table, QString playlist)
{
    // The table must have a playlist column, as playlist and plDetail do. One call clears one
    // table, so removing a playlist together with its items takes a call for each.
    auto t = changes(CatalogSql::deleteWhereEquals(table, {ItemKey::playlist}, {playlist}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::deleteByWhere(QVariantList args)
{
    // Values are paired with the columns by position, number first: {"12", "zh"}. The size is
    // checked here, but a swapped pair would pass and delete nothing.
    if (args.size() != 2)
        throw SqlError(QStringLiteral("a listened mark is deleted by number and lang"));
    auto t = changes(CatalogSql::deleteWhereEquals(QStringLiteral("listened"),
                                                   {QStringLiteral("number"), QStringLiteral("lang")}, args));
    const qint64 n = co_await t;
    CatalogEvents::announce(QStringLiteral("listened"));
    co_return n;
}

QCoro::Task<SqlRows> SqlManager::checkCollect(QString category, QString number)
{
    // An empty result means that the item is not among the favourites.
    auto t = rows(CatalogSql::selectWhere(QStringLiteral("collect"), QStringLiteral("category = ? AND number = ?"),
                                          {category, number}));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::checkSong(QString category, QString playlist, QString number)
{
    // The arguments follow the order of the placeholders, with playlist between category and
    // number. The same item in another playlist does not count.
    auto t = rows(CatalogSql::selectWhere(QStringLiteral("plDetail"),
                                          QStringLiteral("category = ? AND playlist = ? AND number = ?"),
                                          {category, playlist, number}));
    co_return co_await t;
}

} // namespace orv
