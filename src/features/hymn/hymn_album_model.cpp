/*
 * Reads the album column of the hymns table on construction, reduces it to distinct names and
 * serves them as list rows. The mark is not stored: data() works it out from the hub's current
 * song at each read, so a song change only has to announce that the role changed. A tap turns the
 * row's name into a location and pushes it on the router.
 */
#include "features/hymn/hymn_album_model.h"

#include <QSet>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "features/hymn/hymn_album_detail_model.h"
#include "route/app_route.h"

namespace orv {

namespace {

QCoro::Task<QStringList> readAlbums()
{
    auto read = getIt().get<SqlManager>().queryListColumns(QStringLiteral("hymns"), {ItemKey::album});
    const SqlRows rows = co_await read;
    QStringList values;
    values.reserve(rows.size());
    for (const SqlRow &r : rows) {
        const QVariant v = r.value(ItemKey::album);
        // A NULL column becomes an empty text here, which distinctAlbums then drops.
        values.append(v.isNull() ? QString() : v.toString());
    }
    co_return HymnAlbumModel::distinctAlbums(values);
}

} // namespace

HymnAlbumModel::HymnAlbumModel(QObject *parent) : StaleListModel(parent)
{
    // Without a registered PageManager m_hub stays null, and data() then reports each row as
    // unmarked.
    if (getIt().isRegistered<PageManager>()) {
        m_hub = &getIt().get<PageManager>();
        connect(m_hub, &PageManager::currentSongChanged, this, &HymnAlbumModel::onCurrentSong);
    }
    _fetchAlbum();
}

QStringList HymnAlbumModel::distinctAlbums(const QStringList &values)
{
    QStringList albums;
    QSet<QString> seen;
    for (const QString &v : values) {
        // The list keeps the order while the set answers the duplicate test: "B", "", "A", "B"
        // gives "B", "A".
        if (v.isEmpty() || seen.contains(v))
            continue;
        seen.insert(v);
        albums.append(v);
    }
    return albums;
}

bool HymnAlbumModel::albumMarked(const QVariantMap &current, const QString &album)
{
    if (current.isEmpty() || !current.contains(ItemKey::playlist))
        return false;
    // Both must match: a song of album "A" started from the list "hymn-All" leaves "A" unmarked,
    // since only the key "hymn-A" counts.
    return current.value(ItemKey::album).toString() == album
           && current.value(ItemKey::playlist).toString() == HymnAlbumDetailModel::listKeyOf(album);
}

void HymnAlbumModel::_fetchAlbum()
{
    runLoad(readAlbums(), [this](QStringList albums) {
        // Compared before the move below, which replaces the old list.
        const bool moved = albums.size() != m_albums.size();
        beginResetModel();
        m_albums = std::move(albums);
        endResetModel();
        if (moved)
            emit countChanged();
    });
}

int HymnAlbumModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_albums.size());
}

QVariant HymnAlbumModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_albums.size())
        return {};
    const QString &album = m_albums.at(index.row());
    if (role == AlbumRole)
        return album;
    if (role == MarkedRole)
        return m_hub && albumMarked(m_hub->currentSong(), album);
    return {};
}

QHash<int, QByteArray> HymnAlbumModel::roleNames() const
{
    return {{AlbumRole, "album"}, {MarkedRole, "marked"}};
}

void HymnAlbumModel::onCurrentSong()
{
    // Albums are few: every row's mark is read again.
    if (!m_albums.isEmpty())
        emit dataChanged(index(0), index(int(m_albums.size()) - 1), {MarkedRole});
}

QString HymnAlbumModel::albumLocation(const QString &album)
{
    return buildLocation(QStringLiteral("/hymnAlbumDetail/:albumId"), {{QStringLiteral("albumId"), album}});
}

void HymnAlbumModel::tap(int index)
{
    if (index >= 0 && index < m_albums.size())
        AppRouter::instance().push(albumLocation(m_albums.at(index)));
}

} // namespace orv
