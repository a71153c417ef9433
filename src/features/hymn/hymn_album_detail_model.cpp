/*
 * Loads the hymns of one album: a changed album name sets the queue key and starts a database
 * read, whose rows are converted by fromSqlOffThread and then handed to the base list.
 */
#include "features/hymn/hymn_album_detail_model.h"

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"

namespace orv {

namespace {

QCoro::Task<CatalogRowList> readAlbum(QString album)
{
    auto read = getIt().get<SqlManager>().queryByParams(QStringLiteral("hymns"), ItemKey::album, album);
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}

} // namespace

HymnAlbumDetailModel::HymnAlbumDetailModel(QObject *parent) : CatalogListModel(parent)
{
    setPlayRoute(QStringLiteral("/play-hymn"));
}

QString HymnAlbumDetailModel::listKeyOf(const QString &album)
{
    return QStringLiteral("hymn-") + album;
}

void HymnAlbumDetailModel::setAlbum(const QString &album)
{
    // An unchanged album ends here, so setting it again starts no second read; an empty name on a
    // new model loads nothing either.
    if (!orv::assignNotify(this, m_album, album, &HymnAlbumDetailModel::albumChanged))
        return;
    setListKey(listKeyOf(album));
    runLoad(readAlbum(album), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

QString HymnAlbumDetailModel::subtitleOf(const CatalogRow &row) const
{
    return row.artist + QStringLiteral("  ") + row.album;
}

} // namespace orv
