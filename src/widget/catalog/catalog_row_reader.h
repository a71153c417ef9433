#pragma once

#include <QCoroTask>
#include <QList>

#include "db_helpers/catalog_sql.h"
#include "widget/catalog/catalog_row.h"

namespace orv {

// A read of the catalog database whose rows go straight into list rows on the database's worker,
// as the statement steps: the same rows CatalogRow::fromSql makes of the read's row maps, without
// making the maps (for lists of thousands of rows, which would spend more time and memory on the
// maps than on the rows). Texts repeated over the rows (the category, the speaker, the year, the
// place) share one copy.
QCoro::Task<QList<CatalogRow>> readCatalogRows(CatalogSql::Statement statement);

// The same on a connection the caller already runs on (worker only).
QList<CatalogRow> readCatalogRows(SqlConnection &c, const QString &sql, const QVariantList &args);

} // namespace orv
