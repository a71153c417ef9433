#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "db_helpers/catalog_sql.h"
#include "platform/sql/sql_connection.h"

namespace orv {

// The synchronous face of the catalog database inside one transaction on the worker thread.
// Only SqlManager::transaction hands it out; it must not escape the transaction's function.
class CatalogTx
{
public:
    explicit CatalogTx(SqlConnection &c) : m_c(c) {}

    SqlRows queryList(const QString &table);
    SqlRows queryByParams(const QString &table, const QString &column, const QVariant &value);
    SqlRows queryByWhere(const QString &table, const QString &where, const QVariantList &args);
    // The number of rows per value of the column (NULL values are not counted).
    QHash<QString, qint64> countBy(const QString &table, const QString &column);
    qint64 insertByMap(const QString &table, const QVariantMap &row);
    qint64 deleteAll(const QString &table);
    qint64 delByParams(const QString &table, const QString &category, const QString &number);
    SqlConnection &connection() { return m_c; }

private:
    SqlRows run(const CatalogSql::Statement &s);
    qint64 change(const CatalogSql::Statement &s);
    SqlConnection &m_c;
};

} // namespace orv
