#pragma once

#include <QCoroTask>
#include <QList>

#include "db_helpers/catalog_sql.h"
#include "widget/catalog/catalog_row_list.h"

namespace orv {

// A read of the catalog database whose rows go straight into a list's rows on the database's
// worker, as the statement steps: the same rows CatalogRow::fromSql makes of the read's row maps,
// without making the maps or any string (a text column's stored UTF-8 is what the list keeps).
QCoro::Task<CatalogRowList> readCatalogRows(CatalogSql::Statement statement);

// The same on a connection the caller already runs on (worker only).
CatalogRowList readCatalogRows(SqlConnection &c, const QString &sql, const QVariantList &args);

} // namespace orv
