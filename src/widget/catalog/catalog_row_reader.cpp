#include "widget/catalog/catalog_row_reader.h"

#include <QHash>

#include <array>

#include "common/item_keys.h"
#include "db_helpers/sql_manager.h"
#include "platform/sql_cursor.h"

namespace orv {

namespace {

// One copy of each text a column repeats, looked up by the stored bytes so that a repeat costs
// no allocation. Bounded, for a column whose texts turn out not to repeat.
class SharedTexts
{
public:
    QString text(const SqlCursor &c, int i)
    {
        if (i < 0)
            return {};
        if (!c.isText(i))
            return c.text(i);
        const QByteArrayView stored = c.bytes(i);
        const auto found = m_seen.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
        if (found != m_seen.cend())
            return *found;
        QString t = c.text(i);
        if (m_seen.size() < kLimit)
            m_seen.insert(stored.toByteArray(), t);
        return t;
    }

private:
    static constexpr qsizetype kLimit = 256;
    QHash<QByteArray, QString> m_seen;
};

} // namespace

QList<CatalogRow> readCatalogRows(SqlConnection &c, const QString &sql, const QVariantList &args)
{
    namespace K = ItemKey;
    enum Col { Id, Category, Number, Title, Artist, Album, License, ArtUri, Url, HymnPic, Lyric1, Lyric2, Count };
    QList<CatalogRow> out;
    std::array<int, Count> col{};
    bool resolved = false;
    SharedTexts category, artist, album, license;
    queryEach(c, sql, args, [&](const SqlCursor &cur) {
        if (!resolved) {
            const std::array<QString, Count> names{K::id,      K::category, K::number, K::title,   K::artist, K::album,
                                                   K::license, K::artUri,   K::url,    K::hymnPic, K::lyric1, K::lyric2};
            for (int i = 0; i < Count; ++i)
                col[i] = cur.column(names[i]);
            resolved = true;
        }
        const auto text = [&](Col which) { return col[which] < 0 ? QString() : cur.text(col[which]); };
        CatalogRow r;
        r.id = col[Id] < 0 ? 0 : cur.integer(col[Id]);
        r.category = category.text(cur, col[Category]);
        r.number = text(Number);
        r.title = text(Title);
        r.artist = artist.text(cur, col[Artist]);
        r.album = album.text(cur, col[Album]);
        r.license = license.text(cur, col[License]);
        r.artUri = text(ArtUri);
        r.url = text(Url);
        r.hymnPic = text(HymnPic);
        r.lyric1 = text(Lyric1);
        r.lyric2 = text(Lyric2);
        out.append(std::move(r));
    });
    return out;
}

QCoro::Task<QList<CatalogRow>> readCatalogRows(CatalogSql::Statement statement)
{
    auto opened = SqlManager::createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    auto read = db->run([s = std::move(statement)](SqlConnection &c) { return readCatalogRows(c, s.sql, s.args); });
    co_return co_await read;
}

} // namespace orv
