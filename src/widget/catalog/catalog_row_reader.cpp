/*
 * Runs a catalog query and packs each row's id and text fields into a CatalogRowList. The Task
 * overload opens the database, then calls the connection overload inside db->run, so stepping and
 * packing happen there and only the finished list comes back. Column positions are looked up on
 * the first row and reused for the rest.
 */
#include "widget/catalog/catalog_row_reader.h"

#include "common/item_keys.h"
#include "db_helpers/sql_manager.h"
#include "platform/sql/sql_cursor.h"

namespace orv {

CatalogRowList readCatalogRows(SqlConnection &c, const QString &sql, const QVariantList &args)
{
    namespace K = ItemKey;
    using F = CatalogRowList::Field;
    constexpr int kFields = CatalogRowList::kFields;
    CatalogRowList out;
    int idColumn = -1;
    std::array<int, kFields> col{};
    bool resolved = false;
    // A column stored as a number reads as the row map's text of it, kept here while the row
    // is appended.
    std::array<QByteArray, kFields> converted;
    queryEach(c, sql, args, [&](const SqlCursor &cur) {
        if (!resolved) {
            const std::array<QString, kFields> names{K::category, K::number,  K::title,  K::artist,
                                                     K::album,    K::license, K::artUri, K::url,
                                                     K::hymnPic,  K::lyric1,  K::lyric2};
            // The names above must stand in Field order, since i indexes both; the assert checks
            // the two ends, and the order between them is kept by hand.
            static_assert(F::Category == 0 && F::Lyric2 == kFields - 1);
            for (int i = 0; i < kFields; ++i)
                col[i] = cur.column(names[i]);
            idColumn = cur.column(K::id);
            resolved = true;
        }
        std::array<QByteArrayView, kFields> texts;
        for (int i = 0; i < kFields; ++i) {
            // A column the query did not select has a negative index and leaves its field an empty
            // view.
            if (col[i] < 0)
                continue;
            if (cur.isText(col[i])) {
                texts[i] = cur.bytes(col[i]);
            } else {
                converted[i] = cur.text(col[i]).toUtf8();
                texts[i] = converted[i];
            }
        }
        // A result without an id column gives its rows the id 0.
        out.append(idColumn < 0 ? 0 : cur.integer(idColumn), texts);
    });
    out.squeeze();
    return out;
}

QCoro::Task<CatalogRowList> readCatalogRows(CatalogSql::Statement statement)
{
    auto opened = SqlManager::createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    // The lambda owns the statement, so the SQL and its arguments live as long as the work that
    // reads them.
    auto read = db->run([s = std::move(statement)](SqlConnection &c) { return readCatalogRows(c, s.sql, s.args); });
    co_return co_await read;
}

} // namespace orv
