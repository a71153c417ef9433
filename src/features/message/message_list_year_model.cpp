/*
 * Turns the album column of the catalog into a list of distinct years and marks the year being
 * played. The constructor starts the read; its result passes through distinctYears and replaces
 * m_years in a model reset. Later song changes touch only the marks, which data works out afresh
 * from the player's current song each time it is asked. A tap opens the page of the year at that
 * index.
 */
#include "features/message/message_list_year_model.h"

#include <QSet>
#include <algorithm>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "route/app_route.h"
#include "widget/catalog/playing_mark.h"

namespace orv {

namespace {

QCoro::Task<QStringList> readAlbums(SqlManager *sql)
{
    auto read = sql->queryListColumns(QStringLiteral("message"), {ItemKey::album});
    const SqlRows rows = co_await read;
    QStringList albums;
    albums.reserve(rows.size());
    for (const SqlRow &r : rows) {
        const QVariant v = r.value(ItemKey::album);
        albums.append(v.isNull() ? QString() : v.toString());
    }
    co_return albums;
}

} // namespace

MessageListYearModel::MessageListYearModel(QObject *parent) : StaleListModel(parent)
{
    // Without a registered PageManager m_hub stays null, and data then reports each year as
    // unmarked.
    if (getIt().isRegistered<PageManager>()) {
        m_hub = &getIt().get<PageManager>();
        connect(m_hub, &PageManager::currentSongChanged, this, &MessageListYearModel::onCurrentSong);
    }
    _fetchYear();
}

// For example "2019", "", "2021", "2019" becomes "2021", "2019". The comparison is of strings, so
// the order is newest first as long as the years have the same number of digits.
QStringList MessageListYearModel::distinctYears(const QStringList &albums)
{
    QStringList years;
    QSet<QString> seen;
    for (const QString &a : albums) {
        if (a.isEmpty() || seen.contains(a))
            continue;
        seen.insert(a);
        years.append(a);
    }
    std::sort(years.begin(), years.end(), [](const QString &x, const QString &y) { return x > y; });
    return years;
}

void MessageListYearModel::_fetchYear()
{
    runLoad(readAlbums(&getIt().get<SqlManager>()), [this](QStringList albums) {
        const QStringList years = distinctYears(albums);
        // Compared before m_years is replaced; the signal waits until after the reset, so its
        // listeners read the new count.
        const bool moved = years.size() != m_years.size();
        beginResetModel();
        m_years = years;
        endResetModel();
        if (moved)
            emit countChanged();
    });
}

int MessageListYearModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_years.size());
}

QVariant MessageListYearModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_years.size())
        return {};
    const QString &year = m_years.at(index.row());
    if (role == YearRole)
        return year;
    if (role == MarkedRole)
        return m_hub && PlayingMark::yearMarked(m_hub->currentSong(), year);
    return {};
}

QHash<int, QByteArray> MessageListYearModel::roleNames() const
{
    return {{YearRole, "year"}, {MarkedRole, "marked"}};
}

void MessageListYearModel::onCurrentSong()
{
    // The list of years is short: every row's mark is read again.
    if (!m_years.isEmpty())
        emit dataChanged(index(0), index(int(m_years.size()) - 1), {MarkedRole});
}

QString MessageListYearModel::yearLocation(const QString &year)
{
    return buildLocation(QStringLiteral("/year/:yearId"), {{QStringLiteral("yearId"), year}});
}

void MessageListYearModel::tap(int index)
{
    if (index >= 0 && index < m_years.size())
        AppRouter::instance().push(yearLocation(m_years.at(index)));
}

} // namespace orv
