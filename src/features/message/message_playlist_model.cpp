/*
 * Lists the playlists with their item counts, and creates, deletes and opens them. Changes share
 * one path: a task for the change is handed to changeThenReload, changeThenRead awaits it and then
 * reads the entries, and the result replaces m_entries in a model reset. A plain reload takes this
 * path with a change that does nothing. The entries are not edited in place, so the counts shown
 * are those of the last read.
 */
#include "features/message/message_playlist_model.h"

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"
#include "route/app_route.h"

namespace orv {

namespace {

const QString kPlaylist = QStringLiteral("playlist");
const QString kPlaylistItems = QStringLiteral("plDetail");

// The names and their counts in one read on the database worker: a grouped count stands in for
// a count query per name, with the same result (a name stored twice is listed twice, both with
// the count of that name).
QCoro::Task<QList<PlaylistEntry>> readEntries()
{
    auto read = SqlManager::transaction([](CatalogTx &tx) {
        const SqlRows names = tx.queryList(kPlaylist);
        const QHash<QString, qint64> counts = tx.countBy(kPlaylistItems, ItemKey::playlist);
        QList<PlaylistEntry> entries;
        entries.reserve(names.size());
        for (const SqlRow &r : names) {
            const QVariant v = r.value(ItemKey::playlist);
            const QString name = v.isNull() ? QString() : v.toString();
            // A name without items is missing from counts, and value then gives 0.
            entries.append({name, counts.value(name)});
        }
        return entries;
    });
    co_return co_await read;
}

QCoro::Task<QList<PlaylistEntry>> changeThenRead(QCoro::Task<> change)
{
    // A change that fails throws here, so no read follows it and the shown entries are not
    // replaced.
    co_await change;
    auto read = readEntries();
    co_return co_await read;
}

// Wraps addPlayList as a task without a result, the form changeThenReload takes.
QCoro::Task<> createList(QString name)
{
    auto added = addPlayList(name);
    co_await added;
}

// The items go first: if that delete fails, the name is still listed and the removal can be tried
// again.
QCoro::Task<> deleteList(QString name)
{
    SqlManager &sql = getIt().get<SqlManager>();
    auto items = sql.deleteByParams(kPlaylistItems, name);
    co_await items;
    auto names = sql.deleteByParams(kPlaylist, name);
    co_await names;
}

} // namespace

MessagePlaylistModel::MessagePlaylistModel(QObject *parent) : StaleListModel(parent)
{
    reload();
}

int MessagePlaylistModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MessagePlaylistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const PlaylistEntry &e = m_entries.at(index.row());
    if (role == ListNameRole)
        return e.listName;
    if (role == LengthRole)
        return e.length;
    return {};
}

QHash<int, QByteArray> MessagePlaylistModel::roleNames() const
{
    return {{ListNameRole, "listName"}, {LengthRole, "length"}};
}

void MessagePlaylistModel::setName(const QString &name)
{
    orv::assignNotify(this, m_name, name, &MessagePlaylistModel::nameChanged);
}

QString MessagePlaylistModel::detailLocation(const QString &name)
{
    return buildLocation(QStringLiteral("/PlaylistDetail/:name"), {{QStringLiteral("name"), name}});
}

void MessagePlaylistModel::reload()
{
    // The lambda captures nothing, so its coroutine does not depend on the temporary lambda
    // object.
    changeThenReload([]() -> QCoro::Task<> { co_return; }());
}

void MessagePlaylistModel::changeThenReload(QCoro::Task<> change)
{
    runLoad(changeThenRead(std::move(change)), [this](QList<PlaylistEntry> entries) {
        // The sizes are compared before the move, which replaces the old entries; countChanged
        // follows the reset so that its listeners see the new rows.
        const bool moved = entries.size() != m_entries.size();
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        if (moved)
            emit countChanged();
    });
}

void MessagePlaylistModel::addList()
{
    if (m_name.isEmpty())
        return;
    changeThenReload(createList(m_name));
}

void MessagePlaylistModel::remove(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    changeThenReload(deleteList(m_entries.at(index).listName));
}

// The location is built from the name at index right away; the ticket ties the reload on return to
// this model still being alive.
void MessagePlaylistModel::open(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // onGoBack1: counts changed on the detail page show on return.
    AppRouter::instance().pushLocation(detailLocation(m_entries.at(index).listName),
                                       Ticket::whileAlive(this).whileFresh([this] { reload(); }));
}

} // namespace orv
