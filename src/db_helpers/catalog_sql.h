#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace orv {

// Statements of the local catalog database. Table and column names are checked against the
// fixed schema before any SQL is built; a name that is not ours throws SqlError and never
// reaches SQLite. Values always travel as bound parameters.
class CatalogSql
{
public:
    struct Statement
    {
        QString sql;
        QVariantList args;
    };

    static const QStringList &tables();
    static const QStringList &columns(const QString &table);
    // Throw SqlError for a name outside the schema.
    static void requireTable(const QString &table);
    static void requireColumn(const QString &table, const QString &column);

    static Statement selectAll(const QString &table);
    static Statement selectColumns(const QString &table, const QStringList &columns);
    static Statement selectByParam(const QString &table, const QString &column, const QVariant &value);
    // orderBy: "ASC" or "DESC" (any letter case); anything else throws.
    static Statement selectOrdered(const QString &table, const QString &orderBy);
    // where: comparisons of a column with "?" joined by AND or OR, e.g.
    // "number = ? AND lang = ?"; operators =, !=, <>, <, <=, >, >=, LIKE. Anything else throws.
    static Statement selectWhere(const QString &table, const QString &where, const QVariantList &args);
    static Statement countAll(const QString &table);
    // One row per distinct value of the column: the value as the column's name, its count as n.
    static Statement countGrouped(const QString &table, const QString &column);
    static Statement selectIn(const QString &table, const QString &column, const QVariantList &values, bool negate,
                              const QString &prefixColumn = {}, const QVariantList &prefixArgs = {});
    static Statement insertOrReplace(const QString &table, const QVariantMap &row);
    static Statement deleteAll(const QString &table);
    static Statement deleteWhereEquals(const QString &table, const QStringList &columns, const QVariantList &values);
};

} // namespace orv
