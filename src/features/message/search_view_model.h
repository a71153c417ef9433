#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include "widget/catalog/catalog_row_list.h"

namespace orv {

// The message search: the catalog's messages whose number, title or place contain the query.
// Every query reads the whole catalog and filters it here, in memory; the query text never
// reaches SQL.
class SearchViewModel
{
public:
    // The found rows, newest id first. An empty query finds nothing and reads nothing.
    QCoro::Task<CatalogRowList> getSuggest(QString query);

    // The rule: the lower-case form of number, a blank, title, a blank, place contains the
    // lower-case form of the query as typed (blanks neither trimmed nor collapsed).
    static bool matches(const CatalogRow &row, const QString &loweredQuery);
    static QList<CatalogRow> filter(const QList<CatalogRow> &rows, const QString &query);
    // The same over list rows, which keep their stored texts.
    static CatalogRowList filter(const CatalogRowList &rows, const QString &query);
};

} // namespace orv
