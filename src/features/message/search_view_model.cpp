#include "features/message/search_view_model.h"

#include "db_helpers/sql_manager.h"
#include "platform/sql/sqlite_db.h"
#include "widget/catalog/catalog_row_reader.h"

namespace orv {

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

CatalogRowList SearchViewModel::filter(const CatalogRowList &rows, const QString &query)
{
    using F = CatalogRowList::Field;
    const QString lowered = query.toLower();
    CatalogRowList kept;
    QString joined;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        joined = rows.text(i, F::Number) + QLatin1Char(' ') + rows.text(i, F::Title) + QLatin1Char(' ') +
                 rows.text(i, F::License);
        if (!joined.toLower().contains(lowered))
            continue;
        std::array<QByteArrayView, CatalogRowList::kFields> texts;
        for (int f = 0; f < CatalogRowList::kFields; ++f)
            texts[f] = rows.bytes(i, F(f));
        kept.append(rows.id(i), texts);
    }
    kept.squeeze();
    return kept;
}

QCoro::Task<CatalogRowList> SearchViewModel::getSuggest(QString query)
{
    if (query.isEmpty())
        co_return {};
    // The found rows carry every column of the row and an empty hymnPic. The whole catalog is
    // read straight into list rows and filtered on the database worker, in one visit there:
    // typing must not stall the GUI thread.
    auto opened = SqlManager::createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    const CatalogSql::Statement s = CatalogSql::selectOrdered(QStringLiteral("message"), QStringLiteral("DESC"));
    auto found = db->run([s, query](SqlConnection &c) { return filter(readCatalogRows(c, s.sql, s.args), query); });
    co_return co_await found;
}

} // namespace orv
