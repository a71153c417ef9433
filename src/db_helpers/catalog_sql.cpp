/*
 * Builds the SQL text and argument list of catalog statements without touching a database. Table
 * and column names are pasted into the text, since SQL cannot bind them, so each one is first
 * looked up in one fixed map of tables to columns and an unknown one throws SqlError. Values stay
 * out of the text: each is a question mark there and an entry in the argument list, and the two
 * must run in the same order because SQLite binds them by position.
 */
#include "db_helpers/catalog_sql.h"

#include <QHash>
#include <QRegularExpression>

#include "common/item_keys.h"
#include "platform/sql/sql_error.h"

namespace orv {

namespace {

const QStringList kItemColumns = {
    ItemKey::id,      ItemKey::category, ItemKey::number, ItemKey::title,   ItemKey::artist, ItemKey::album,
    ItemKey::license, ItemKey::artUri,   ItemKey::url,    ItemKey::hymnPic, ItemKey::lyric1, ItemKey::lyric2,
};

const QHash<QString, QStringList> &schema()
{
    // Built on the first call and shared afterwards. Lookups respect letter case, so "Hymns" is
    // not the table "hymns".
    static const QHash<QString, QStringList> s = [] {
        QHash<QString, QStringList> h;
        h.insert(QStringLiteral("settings"),
                 {QStringLiteral("id"), QStringLiteral("project"), QStringLiteral("setup")});
        QStringList message = kItemColumns;
        // Asking the message table for this column therefore throws, while the other item tables
        // accept it.
        message.removeAll(ItemKey::hymnPic);
        h.insert(QStringLiteral("message"), message);
        h.insert(QStringLiteral("hymns"), kItemColumns);
        h.insert(QStringLiteral("played"), kItemColumns);
        h.insert(QStringLiteral("collect"), kItemColumns);
        h.insert(QStringLiteral("playlist"), {QStringLiteral("id"), QStringLiteral("playlist")});
        QStringList detail = kItemColumns;
        // Index 2 places the column between category and number; columns() hands the list out in
        // this order.
        detail.insert(2, ItemKey::playlist);
        h.insert(QStringLiteral("plDetail"), detail);
        h.insert(QStringLiteral("listened"), {QStringLiteral("id"), QStringLiteral("lang"), QStringLiteral("number")});
        h.insert(QStringLiteral("playBack"),
                 {QStringLiteral("id"), QStringLiteral("time"), QStringLiteral("playingList"),
                  QStringLiteral("repeatState"), QStringLiteral("shuffleMode")});
        return h;
    }();
    return s;
}

QString placeholders(qsizetype n)
{
    // For 3 this gives "?,?,?"; for 0 it gives an empty text.
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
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
    // Has to come first: find() on an unknown name would return the end iterator, which must not
    // be dereferenced.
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
    // columns() throws for an unknown table, so callers of this check need no separate
    // requireTable.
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

CatalogSql::Statement CatalogSql::selectByParam(const QString &table, const QString &column, const QVariant &value)
{
    requireColumn(table, column);
    return {QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(table, column), {value}};
}

CatalogSql::Statement CatalogSql::selectOrdered(const QString &table, const QString &orderBy)
{
    requireTable(table);
    // The direction is a keyword and cannot be bound, so only these two exact words get into the
    // text; " desc " is accepted as DESC.
    const QString dir = orderBy.trimmed().toUpper();
    if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
        throw SqlError(QStringLiteral("ordering must be ASC or DESC, not %1").arg(orderBy.left(40)));
    return {QStringLiteral("SELECT * FROM %1 ORDER BY id %2").arg(table, dir), {}};
}

CatalogSql::Statement CatalogSql::selectWhere(const QString &table, const QString &where, const QVariantList &args)
{
    requireTable(table);
    // The WHERE text is rebuilt from the names it is checked against, so nothing of the
    // caller's text ever reaches SQLite except through the fixed grammar below.
    static const QRegularExpression term(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(=|!=|<>|<=|>=|<|>|LIKE)\\s*\\?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Blanks are required on both sides, so the letters "or" inside a column name do not split a
    // condition.
    static const QRegularExpression joiner(QStringLiteral("\\s+(AND|OR)\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The text is cut at each joiner, which leaves one more part than joins. "number = ? or lang
    // like ?" gives the parts "number = ?" and "lang like ?" and the join "OR", and comes out as
    // "number = ? OR lang LIKE ?". An empty text gives one empty part, which fails the match below
    // and throws.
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
        // The join at i - 1 is the one that stood before part i.
        if (i > 0)
            sql += QLatin1Char(' ') + joins.at(i - 1) + QLatin1Char(' ');
        sql += m.captured(1) + QLatin1Char(' ') + m.captured(2).toUpper() + QStringLiteral(" ?");
    }
    // Each part holds exactly one question mark, so the parts count the values needed: two
    // conditions with one value throw here instead of failing at binding.
    if (args.size() != parts.size())
        throw SqlError(QStringLiteral("%1 values for %2 conditions").arg(args.size()).arg(parts.size()));
    return {sql, args};
}

CatalogSql::Statement CatalogSql::countAll(const QString &table)
{
    requireTable(table);
    return {QStringLiteral("SELECT count(*) AS n FROM %1").arg(table), {}};
}

CatalogSql::Statement CatalogSql::countGrouped(const QString &table, const QString &column)
{
    requireColumn(table, column);
    // GROUP BY puts the rows without a value into one group of their own, so the answer can hold a
    // NULL row. CatalogTx::countBy reads the alias n.
    return {QStringLiteral("SELECT %2, count(*) AS n FROM %1 GROUP BY %2").arg(table, column), {}};
}

CatalogSql::Statement CatalogSql::selectIn(const QString &table, const QString &column, const QVariantList &values,
                                           bool negate, const QString &prefixColumn, const QVariantList &prefixArgs)
{
    // The prefix condition stands first in the text, so its value must be first in the arguments.
    // With table listened, column number, values 1 and 2, negate and prefix lang, the condition is
    // "lang = ? AND (number IS NULL OR number NOT IN (?,?))" and the arguments are the language,
    // 1, 2. The brackets keep the OR from escaping the prefix. SQLite accepts an empty list: IN
    // then matches no row and NOT IN matches each one.
    requireColumn(table, column);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(table);
    QVariantList args;
    if (!prefixColumn.isEmpty()) {
        requireColumn(table, prefixColumn);
        sql += prefixColumn + QStringLiteral(" = ? AND ");
        args << prefixArgs;
    }
    // A row without a value is in no list, so it belongs to every "not in" answer: a bare NOT IN
    // would drop it (NULL NOT IN (...) is not true) as soon as the list holds anything.
    if (negate)
        sql += QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))").arg(column, placeholders(values.size()));
    else
        sql += column + QStringLiteral(" IN (") + placeholders(values.size()) + QLatin1Char(')');
    args << values;
    return {sql, args};
}

CatalogSql::Statement CatalogSql::insertOrReplace(const QString &table, const QVariantMap &row)
{
    requireTable(table);
    // An empty column list is not valid SQL, so a row without values needs this form.
    if (row.isEmpty())
        return {QStringLiteral("INSERT OR REPLACE INTO %1 DEFAULT VALUES").arg(table), {}};
    QStringList cols;
    QVariantList args;
    // Names and values are collected in one pass to stay paired; the map runs in key order, so
    // lang and number give "(lang,number) VALUES(?,?)". REPLACE removes a row with the same unique
    // key, so columns left out of the map do not keep their old values.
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
    // A row must match on each column, and values must follow the order of cols. A NULL value
    // matches nothing, since "= NULL" is not true in SQL.
    QStringList terms;
    for (const QString &c : cols) {
        requireColumn(table, c);
        terms << c + QStringLiteral(" = ?");
    }
    return {QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, terms.join(QStringLiteral(" AND "))), values};
}

// ---- CatalogTx -------------------------------------------------------------------------------

} // namespace orv
