/*
 * Copies one catalog item into a playlist and refreshes the counts. addSong takes the playlist's
 * name from the inherited entries and passes the copying to changeThenReload, which reads the list
 * again once it has ended. addToPlaylist finds the source row, checks for a duplicate and inserts,
 * all inside one transaction.
 */
#include "features/message/message_playlist_add_model.h"

#include "common/item_keys.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"

namespace orv {

namespace {

const QString kItems = QStringLiteral("plDetail");

// Drops the bool of addToPlaylist to fit changeThenReload, so the list is read again even when
// nothing was added.
QCoro::Task<> addSong(QString category, QString number, QString playlist)
{
    auto added = MessagePlaylistAddModel::addToPlaylist(category, number, playlist);
    co_await added;
}

} // namespace

MessagePlaylistAddModel::MessagePlaylistAddModel(QObject *parent) : MessagePlaylistModel(parent) {}

void MessagePlaylistAddModel::setNumber(const QString &number)
{
    orv::assignNotify(this, m_number, number, &MessagePlaylistAddModel::numberChanged);
}

void MessagePlaylistAddModel::setCategory(const QString &category)
{
    orv::assignNotify(this, m_category, category, &MessagePlaylistAddModel::categoryChanged);
}

QCoro::Task<bool> MessagePlaylistAddModel::addToPlaylist(QString category, QString number, QString playlist)
{
    auto t = SqlManager::transaction([category, number, playlist](CatalogTx &tx) {
        SqlRow row;
        if (isMessageCategory(category)) {
            const std::optional<SqlRow> found = findMessageRowIn(tx, category, number);
            if (!found)
                return false;
            row = normalizeMessageRow(*found);
        } else {
            const SqlRows hymns = tx.queryByParams(QStringLiteral("hymns"), ItemKey::number, number);
            if (hymns.isEmpty())
                return false;
            // Only the item columns are taken, so other columns of the hymn do not reach the
            // playlist table.
            for (const QString &c : itemColumns())
                row.insert(c, hymns.first().value(c));
        }
        // checkSong, with the category the row is stored under: a hymn takes the category of the
        // hymn it is copied from, which may differ from the one asked for, and is still the
        // same item when it is added again.
        const QString stored = row.value(ItemKey::category).toString();
        if (!tx.queryByWhere(kItems, QStringLiteral("category = ? AND playlist = ? AND number = ?"),
                             {stored, playlist, number})
                 .isEmpty())
            return false;
        // Set after the source row is copied, so the row carries the target playlist's name
        // whatever it held before.
        row.insert(ItemKey::playlist, playlist);
        tx.insertByMap(kItems, row);
        return true;
    });
    co_return co_await t;
}

void MessagePlaylistAddModel::addSong(int index)
{
    if (index < 0 || index >= entries().size())
        return;
    // The orv:: is needed: inside the class, addSong alone would find this method and not the free
    // function.
    changeThenReload(orv::addSong(m_category, m_number, entries().at(index).listName));
}

} // namespace orv
