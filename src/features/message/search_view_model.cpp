#include "features/message/search_view_model.h"

#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"

namespace orv {

SearchViewModel::SearchViewModel(SqlManager *sql) : m_sql(sql ? sql : &getIt().get<SqlManager>()) {}

bool SearchViewModel::matches(const CatalogRow &row, const QString &loweredQuery)
{
    const QString joined = row.number + QLatin1Char(' ') + row.title + QLatin1Char(' ') + row.license;
    return joined.toLower().contains(loweredQuery);
}

QList<CatalogRow> SearchViewModel::filter(const QList<CatalogRow> &rows, const QString &query)
{
    const QString lowered = query.toLower();
    QList<CatalogRow> kept;
    for (const CatalogRow &r : rows)
        if (matches(r, lowered))
            kept.append(r);
    return kept;
}

QCoro::Task<CatalogRowList> SearchViewModel::getSuggest(QString query)
{
    if (query.isEmpty())
        co_return {};
    SqlManager *sql = m_sql;
    auto read = sql->queryListState(QStringLiteral("message"));
    // The found rows carry every column of the row and an empty hymnPic. Converting and
    // filtering the whole catalog runs off the GUI thread; typing must not stall it.
    SqlRows rows = co_await read;
    auto keep = [query](const QList<CatalogRow> &all) { return filter(all, query); };
    auto found = CatalogRowList::fromSqlOffThread(std::move(rows), keep);
    co_return co_await found;
}

} // namespace orv
