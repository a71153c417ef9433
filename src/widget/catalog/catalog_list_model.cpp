/*
 * Presents a packed row list to QML and keeps track of which rows show the current song. Rows come
 * in through setRows as a full model reset; texts are decoded only when a role is asked for. A
 * song change, new rows or a new list key leads to updateMarks, which signals just the rows
 * affected. Taps and menu actions check the index first and then hand copies of the row data to
 * the router, the player or a detached job.
 */
#include "widget/catalog/catalog_list_model.h"

#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "route/app_route.h"

namespace orv {

CatalogListModel::CatalogListModel(QObject *parent) : StaleListModel(parent)
{
    // The model also works without a registered PageManager: m_hub stays null and updateMarks
    // compares with an empty song.
    if (getIt().isRegistered<PageManager>()) {
        m_hub = &getIt().get<PageManager>();
        connect(m_hub, &PageManager::currentSongChanged, this, &CatalogListModel::updateMarks);
    }
}

int CatalogListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CatalogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    switch (role) {
    case IdRole: return m_rows.id(row);
    // Needs a whole CatalogRow, so all of the row's texts are decoded here, unlike the single text
    // read for the roles below.
    case SubtitleRole: return subtitleOf(m_rows.at(row));
    case MarkedRole: return m_marked.contains(row);
    default:
        // The text roles follow the stored order of the row's texts.
        static_assert(Lyric2Role - CategoryRole == CatalogRowList::Lyric2 - CatalogRowList::Category);
        // The role's distance from CategoryRole is the field number: TitleRole is 2 further on,
        // and Title is field 2. The assertion above compares only the span, so a reordering within
        // either enum must be repeated in the other.
        if (role >= CategoryRole && role <= Lyric2Role)
            return m_rows.text(row, CatalogRowList::Field(role - CategoryRole));
        return {};
    }
}

QHash<int, QByteArray> CatalogListModel::roleNames() const
{
    return {{IdRole, "id"},
            {CategoryRole, "category"},
            {NumberRole, "number"},
            {TitleRole, "title"},
            {ArtistRole, "artist"},
            {AlbumRole, "album"},
            {LicenseRole, "license"},
            {ArtUriRole, "artUri"},
            {UrlRole, "url"},
            {HymnPicRole, "hymnPic"},
            {Lyric1Role, "lyric1"},
            {Lyric2Role, "lyric2"},
            {SubtitleRole, "subtitle"},
            {MarkedRole, "marked"}};
}

void CatalogListModel::setPlayRoute(const QString &route)
{
    orv::assignNotify(this, m_playRoute, route, &CatalogListModel::playRouteChanged);
}

void CatalogListModel::setListKey(const QString &key)
{
    if (orv::assignNotify(this, m_listKey, key, &CatalogListModel::listKeyChanged))
        updateMarks();
}

void CatalogListModel::setRows(CatalogRowList rows)
{
    // Taken before the move, since the old count is lost with the old rows.
    const int before = int(m_rows.size());
    beginResetModel();
    m_rows = std::move(rows);
    // The marks are row numbers of the old list. Cleared inside the reset, they can't make
    // updateMarks signal rows that no longer exist.
    m_marked.clear();
    endResetModel();
    if (before != m_rows.size())
        emit countChanged();
    updateMarks();
}

QString CatalogListModel::itemListKey(const CatalogRow &) const
{
    return m_listKey;
}

QString CatalogListModel::subtitleOf(const CatalogRow &row) const
{
    // Number "12" with place "Berlin" gives "12 Berlin"; an empty place leaves the blank at the
    // end.
    return row.number + QLatin1Char(' ') + row.license;
}

void CatalogListModel::updateMarks()
{
    const QVariantMap current = m_hub ? m_hub->currentSong() : QVariantMap();
    const QList<int> marked = PlayingMark::markedRows(current, m_rows, markListKey(), m_markField);
    // Leaving early when nothing moved spares the views a needless refresh on each song change.
    if (marked == m_marked)
        return;
    // The new marks are in place before the signals go out, because a view may read MarkedRole
    // again while handling them. If the mark moves from row 3 to row 7, both rows are signalled: 3
    // to lose it and 7 to gain it.
    const QList<int> before = std::exchange(m_marked, marked);
    for (const QList<int> *changed : {&before, static_cast<const QList<int> *>(&m_marked)})
        for (int row : *changed)
            emit dataChanged(index(row), index(row), {MarkedRole});
}

QVariantList CatalogListModel::playbackItems() const
{
    QVariantList out;
    out.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const CatalogRow r = m_rows.at(i);
        // The key is asked for per row, so a derived list can give its items different list keys.
        out.append(r.toPlaybackItem(itemListKey(r)));
    }
    return out;
}

QVariantMap CatalogListModel::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).toMap() : QVariantMap();
}

void CatalogListModel::tap(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    AppRouter::instance().push(m_playRoute);
    // The queue has one item per row in row order, so the row's index is also its place in the
    // queue.
    playerPlayProcessDebounce(playbackItems(), index);
}

void CatalogListModel::addFavorite(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const CatalogRow r = m_rows.at(index);
    // Only copies of the two texts are captured, so the job doesn't depend on this model or its
    // rows staying as they are.
    runDetached("add a favourite", [category = r.category, number = r.number]() -> QCoro::Task<> {
        auto added = addLike(category, number);
        co_await added;
    });
}

void CatalogListModel::addToPlaylist(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const CatalogRow r = m_rows.at(index);
    // Each part is one encoded path segment, so a number or category with "/" stays whole.
    AppRouter::instance().push(buildLocation(QStringLiteral("/PlayListAdd/:num/:cat"),
                                             {{QStringLiteral("num"), r.number}, {QStringLiteral("cat"), r.category}}));
}

} // namespace orv
