#include "db_helpers/sql_manager.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include "platform/folders.h"

namespace orv {

namespace {

const QStringList kItemColumns = {
    QStringLiteral("id"),     QStringLiteral("category"), QStringLiteral("number"),
    QStringLiteral("title"),  QStringLiteral("artist"),   QStringLiteral("album"),
    QStringLiteral("license"), QStringLiteral("artUri"),  QStringLiteral("url"),
    QStringLiteral("hymnPic"), QStringLiteral("lyric1"),  QStringLiteral("lyric2"),
};

const QHash<QString, QStringList> &schema()
{
    static const QHash<QString, QStringList> s = [] {
        QHash<QString, QStringList> h;
        h.insert(QStringLiteral("settings"),
                 {QStringLiteral("id"), QStringLiteral("project"), QStringLiteral("setup")});
        QStringList message = kItemColumns;
        message.removeAll(QStringLiteral("hymnPic"));
        h.insert(QStringLiteral("message"), message);
        h.insert(QStringLiteral("hymns"), kItemColumns);
        h.insert(QStringLiteral("played"), kItemColumns);
        h.insert(QStringLiteral("collect"), kItemColumns);
        h.insert(QStringLiteral("playlist"), {QStringLiteral("id"), QStringLiteral("playlist")});
        QStringList detail = kItemColumns;
        detail.insert(2, QStringLiteral("playlist"));
        h.insert(QStringLiteral("plDetail"), detail);
        h.insert(QStringLiteral("listened"),
                 {QStringLiteral("id"), QStringLiteral("lang"), QStringLiteral("number")});
        h.insert(QStringLiteral("playBack"),
                 {QStringLiteral("id"), QStringLiteral("time"), QStringLiteral("playingList"),
                  QStringLiteral("repeatState"), QStringLiteral("shuffleMode")});
        return h;
    }();
    return s;
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

void createSchema(SqlConnection &c)
{
    c.exec(QStringLiteral("CREATE TABLE settings(id INTEGER PRIMARY KEY,project TEXT,setup TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS message(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
        "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS hymns(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
        "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
        "lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS played(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
        "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
        "lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS collect(id INTEGER PRIMARY KEY,category TEXT,number TEXT,"
        "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
        "lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS playlist(id INTEGER PRIMARY KEY,playlist TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS plDetail(id INTEGER PRIMARY KEY,category TEXT,playlist TEXT,"
        "number TEXT,title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,"
        "hymnPic TEXT,lyric1 TEXT,lyric2 TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS listened(id INTEGER PRIMARY KEY,lang TEXT NOT NULL DEFAULT 'zh',"
        "number TEXT,UNIQUE(lang, number))"));
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS playBack(id INTEGER PRIMARY KEY,time TEXT,playingList TEXT,"
        "repeatState TEXT,shuffleMode TEXT)"));
}

void upgradeSchema(SqlConnection &c, int oldVersion, int)
{
    if (oldVersion < 2) {
        c.exec(QStringLiteral(
            "CREATE TABLE listened_v2(id INTEGER PRIMARY KEY,lang TEXT NOT NULL DEFAULT 'zh',"
            "number TEXT,UNIQUE(lang, number))"));
        c.exec(QStringLiteral(
            "INSERT OR IGNORE INTO listened_v2(id, lang, number) SELECT id, 'zh', number FROM listened"));
        c.exec(QStringLiteral("DROP TABLE listened"));
        c.exec(QStringLiteral("ALTER TABLE listened_v2 RENAME TO listened"));
    }
}

} // namespace

// ---- CatalogSql ------------------------------------------------------------------------------

const QStringList &CatalogSql::tables()
{
    static const QStringList t = {
        QStringLiteral("settings"), QStringLiteral("message"),  QStringLiteral("hymns"),
        QStringLiteral("played"),   QStringLiteral("collect"),  QStringLiteral("playlist"),
        QStringLiteral("plDetail"), QStringLiteral("listened"), QStringLiteral("playBack"),
    };
    return t;
}

const QStringList &CatalogSql::columns(const QString &table)
{
    requireTable(table);
    return *schema().find(table);
}

void CatalogSql::requireTable(const QString &table)
{
    if (!schema().contains(table))
        throw SqlError(QStringLiteral("no such table in the catalog database: %1").arg(table.left(80)));
}

void CatalogSql::requireColumn(const QString &table, const QString &column)
{
    if (!columns(table).contains(column))
        throw SqlError(QStringLiteral("no such column %1 in table %2").arg(column.left(80), table));
}

CatalogSql::Statement CatalogSql::selectAll(const QString &table)
{
    requireTable(table);
    return {QStringLiteral("SELECT * FROM %1").arg(table), {}};
}

CatalogSql::Statement CatalogSql::selectColumns(const QString &table, const QStringList &cols)
{
    requireTable(table);
    if (cols.isEmpty())
        throw SqlError(QStringLiteral("no columns asked of %1").arg(table));
    for (const QString &c : cols)
        requireColumn(table, c);
    return {QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), table), {}};
}

CatalogSql::Statement CatalogSql::selectByParam(const QString &table, const QString &column,
                                                const QVariant &value)
{
    requireColumn(table, column);
    return {QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(table, column), {value}};
}

CatalogSql::Statement CatalogSql::selectOrdered(const QString &table, const QString &orderBy)
{
    requireTable(table);
    const QString dir = orderBy.trimmed().toUpper();
    if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
        throw SqlError(QStringLiteral("ordering must be ASC or DESC, not %1").arg(orderBy.left(40)));
    return {QStringLiteral("SELECT * FROM %1 ORDER BY id %2").arg(table, dir), {}};
}

CatalogSql::Statement CatalogSql::selectWhere(const QString &table, const QString &where,
                                              const QVariantList &args)
{
    requireTable(table);
    // The WHERE text is rebuilt from the names it is checked against, so nothing of the
    // caller's text ever reaches SQLite except through the fixed grammar below.
    static const QRegularExpression term(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(=|!=|<>|<=|>=|<|>|LIKE)\\s*\\?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression joiner(QStringLiteral("\\s+(AND|OR)\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    QStringList joins;
    qsizetype pos = 0;
    auto it = joiner.globalMatch(where);
    while (it.hasNext()) {
        const auto m = it.next();
        parts << where.mid(pos, m.capturedStart() - pos);
        joins << m.captured(1).toUpper();
        pos = m.capturedEnd();
    }
    parts << where.mid(pos);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(table);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto m = term.match(parts.at(i));
        if (!m.hasMatch())
            throw SqlError(QStringLiteral("unsupported condition: %1").arg(parts.at(i).left(80)));
        requireColumn(table, m.captured(1));
        if (i > 0)
            sql += QLatin1Char(' ') + joins.at(i - 1) + QLatin1Char(' ');
        sql += m.captured(1) + QLatin1Char(' ') + m.captured(2).toUpper() + QStringLiteral(" ?");
    }
    if (args.size() != parts.size())
        throw SqlError(QStringLiteral("%1 values for %2 conditions").arg(args.size()).arg(parts.size()));
    return {sql, args};
}

CatalogSql::Statement CatalogSql::countAll(const QString &table)
{
    requireTable(table);
    return {QStringLiteral("SELECT count(*) AS n FROM %1").arg(table), {}};
}

CatalogSql::Statement CatalogSql::selectIn(const QString &table, const QString &column,
                                           const QVariantList &values, bool negate,
                                           const QString &prefixColumn, const QVariantList &prefixArgs)
{
    requireColumn(table, column);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(table);
    QVariantList args;
    if (!prefixColumn.isEmpty()) {
        requireColumn(table, prefixColumn);
        sql += prefixColumn + QStringLiteral(" = ? AND ");
        args << prefixArgs;
    }
    sql += column + (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
         + placeholders(values.size()) + QLatin1Char(')');
    args << values;
    return {sql, args};
}

CatalogSql::Statement CatalogSql::insertOrReplace(const QString &table, const QVariantMap &row)
{
    requireTable(table);
    if (row.isEmpty())
        return {QStringLiteral("INSERT OR REPLACE INTO %1 DEFAULT VALUES").arg(table), {}};
    QStringList cols;
    QVariantList args;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        requireColumn(table, it.key());
        cols << it.key();
        args << it.value();
    }
    return {QStringLiteral("INSERT OR REPLACE INTO %1(%2) VALUES(%3)")
                .arg(table, cols.join(QLatin1Char(',')), placeholders(cols.size())),
            args};
}

CatalogSql::Statement CatalogSql::deleteAll(const QString &table)
{
    requireTable(table);
    return {QStringLiteral("DELETE FROM %1").arg(table), {}};
}

CatalogSql::Statement CatalogSql::deleteWhereEquals(const QString &table, const QStringList &cols,
                                                    const QVariantList &values)
{
    requireTable(table);
    QStringList terms;
    for (const QString &c : cols) {
        requireColumn(table, c);
        terms << c + QStringLiteral(" = ?");
    }
    return {QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, terms.join(QStringLiteral(" AND "))),
            values};
}

// ---- CatalogTx -------------------------------------------------------------------------------

SqlRows CatalogTx::run(const CatalogSql::Statement &s) { return m_c.query(s.sql, s.args); }
qint64 CatalogTx::change(const CatalogSql::Statement &s) { return m_c.execute(s.sql, s.args); }

SqlRows CatalogTx::queryList(const QString &table) { return run(CatalogSql::selectAll(table)); }

SqlRows CatalogTx::queryByParams(const QString &table, const QString &column, const QVariant &value)
{
    return run(CatalogSql::selectByParam(table, column, value));
}

SqlRows CatalogTx::queryByWhere(const QString &table, const QString &where, const QVariantList &args)
{
    return run(CatalogSql::selectWhere(table, where, args));
}

qint64 CatalogTx::insertByMap(const QString &table, const QVariantMap &row)
{
    const auto s = CatalogSql::insertOrReplace(table, row);
    return m_c.insert(s.sql, s.args);
}

qint64 CatalogTx::deleteAll(const QString &table) { return change(CatalogSql::deleteAll(table)); }

qint64 CatalogTx::delByParams(const QString &table, const QString &category, const QString &number)
{
    return change(CatalogSql::deleteWhereEquals(table, {QStringLiteral("category"), QStringLiteral("number")},
                                                {category, number}));
}

// ---- SqlManager ------------------------------------------------------------------------------

QString SqlManager::getDatabasePath()
{
    return QDir(folders::documentsDir()).filePath(QString::fromLatin1(kFileName));
}

SqlOpenOptions SqlManager::openOptions()
{
    SqlOpenOptions o;
    o.version = kVersion;
    o.onCreate = createSchema;
    o.onUpgrade = upgradeSchema;
    return o;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SqlManager::createDatabase()
{
    auto opened = SqliteDatabase::open(getDatabasePath(), openOptions());
    co_return co_await opened;
}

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
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), QStringLiteral("number"),
                                       toVariants(numbers), false));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryListParamsNot(QStringList numbers)
{
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), QStringLiteral("number"),
                                       toVariants(numbers), true));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryYearListenList(QString album, QStringList numbers)
{
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), QStringLiteral("number"),
                                       toVariants(numbers), false, QStringLiteral("album"), {album}));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::queryYearNotListenList(QString album, QStringList numbers)
{
    auto t = rows(CatalogSql::selectIn(QStringLiteral("message"), QStringLiteral("number"),
                                       toVariants(numbers), true, QStringLiteral("album"), {album}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::insertByMap(QString table, QVariantMap row)
{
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
    QList<CatalogSql::Statement> statements;
    statements.reserve(rowMaps.size());
    for (const QVariantMap &r : std::as_const(rowMaps))
        statements << CatalogSql::insertOrReplace(table, r);
    auto t = transaction([statements = std::move(statements)](CatalogTx &tx) {
        for (const auto &s : statements)
            tx.connection().execute(s.sql, s.args);
    });
    co_await t;
}

QCoro::Task<qint64> SqlManager::deleteAll(QString table)
{
    auto t = changes(CatalogSql::deleteAll(table));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::delByParams(QString table, QString category, QString number)
{
    auto t = changes(CatalogSql::deleteWhereEquals(
        table, {QStringLiteral("category"), QStringLiteral("number")}, {category, number}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::delOneSong(QString playlist, QString number)
{
    auto t = changes(CatalogSql::deleteWhereEquals(
        QStringLiteral("plDetail"), {QStringLiteral("playlist"), QStringLiteral("number")},
        {playlist, number}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::deleteByParams(QString table, QString playlist)
{
    auto t = changes(CatalogSql::deleteWhereEquals(table, {QStringLiteral("playlist")}, {playlist}));
    co_return co_await t;
}

QCoro::Task<qint64> SqlManager::deleteByWhere(QVariantList args)
{
    if (args.size() != 2)
        throw SqlError(QStringLiteral("a listened mark is deleted by number and lang"));
    auto t = changes(CatalogSql::deleteWhereEquals(
        QStringLiteral("listened"), {QStringLiteral("number"), QStringLiteral("lang")}, args));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::checkCollect(QString category, QString number)
{
    auto t = rows(CatalogSql::selectWhere(QStringLiteral("collect"),
                                          QStringLiteral("category = ? AND number = ?"),
                                          {category, number}));
    co_return co_await t;
}

QCoro::Task<SqlRows> SqlManager::checkSong(QString category, QString playlist, QString number)
{
    auto t = rows(CatalogSql::selectWhere(QStringLiteral("plDetail"),
                                          QStringLiteral("category = ? AND playlist = ? AND number = ?"),
                                          {category, playlist, number}));
    co_return co_await t;
}

} // namespace orv
