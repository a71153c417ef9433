/*
 * Pairs each CatalogSql builder with a call on the transaction's connection. The builder runs
 * first, so a name outside the schema throws before the connection is used; reads go through
 * query, deletes through execute and new rows through insert.
 */
#include "db_helpers/catalog_tx.h"

#include "common/item_keys.h"

namespace orv {

SqlRows CatalogTx::run(const CatalogSql::Statement &s)
{
    return m_c.query(s.sql, s.args);
}
qint64 CatalogTx::change(const CatalogSql::Statement &s)
{
    return m_c.execute(s.sql, s.args);
}

SqlRows CatalogTx::queryList(const QString &table)
{
    return run(CatalogSql::selectAll(table));
}

SqlRows CatalogTx::queryByParams(const QString &table, const QString &column, const QVariant &value)
{
    return run(CatalogSql::selectByParam(table, column, value));
}

SqlRows CatalogTx::queryByWhere(const QString &table, const QString &where, const QVariantList &args)
{
    return run(CatalogSql::selectWhere(table, where, args));
}

QHash<QString, qint64> CatalogTx::countBy(const QString &table, const QString &column)
{
    QHash<QString, qint64> counts;
    for (const SqlRow &r : run(CatalogSql::countGrouped(table, column))) {
        const QVariant v = r.value(column);
        // The group of rows without a value would otherwise turn into an empty text key and could
        // overwrite the count of real empty texts.
        if (!v.isNull())
            counts.insert(v.toString(), r.value(QStringLiteral("n")).toLongLong());
    }
    return counts;
}

qint64 CatalogTx::insertByMap(const QString &table, const QVariantMap &row)
{
    // A row with the same unique key is replaced, not updated in place.
    const auto s = CatalogSql::insertOrReplace(table, row);
    return m_c.insert(s.sql, s.args);
}

qint64 CatalogTx::deleteAll(const QString &table)
{
    return change(CatalogSql::deleteAll(table));
}

qint64 CatalogTx::delByParams(const QString &table, const QString &category, const QString &number)
{
    // Both must match, and the values stand in the order of the columns.
    return change(CatalogSql::deleteWhereEquals(table, {ItemKey::category, ItemKey::number}, {category, number}));
}

} // namespace orv
