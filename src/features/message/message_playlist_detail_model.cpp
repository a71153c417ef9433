/*
 * Shows one playlist's items and removes them by number or all together. Each removal is chained
 * with a fresh read in one coroutine, so a single runLoad covers both and the list is replaced
 * from the database, not edited in place. m_name selects the playlist throughout and has to be set
 * first.
 */
#include "features/message/message_playlist_detail_model.h"

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "features/message/message_library_model.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"
#include "widget/catalog/catalog_row_reader.h"

namespace orv {

namespace {

const QString kDetailItems = QStringLiteral("plDetail");

QCoro::Task<CatalogRowList> readItems(QString name)
{
    // The read of queryByParams, straight into list rows.
    auto read = readCatalogRows(CatalogSql::selectByParam(kDetailItems, ItemKey::playlist, name));
    co_return co_await read;
}

QCoro::Task<CatalogRowList> removeThenRead(QString name, QString number)
{
    auto removed = getIt().get<SqlManager>().delOneSong(name, number);
    // The read waits for the delete to end, so it cannot bring back the old rows; a delete that
    // fails throws here and skips the read.
    co_await removed;
    auto read = readItems(name);
    co_return co_await read;
}

QCoro::Task<CatalogRowList> cleanThenRead(QString name)
{
    // Deletes only from the item table, which is why the playlist itself remains.
    auto cleared = getIt().get<SqlManager>().deleteByParams(kDetailItems, name);
    co_await cleared;
    auto read = readItems(name);
    co_return co_await read;
}

} // namespace

MessagePlaylistDetailModel::MessagePlaylistDetailModel(QObject *parent) : CatalogListModel(parent) {}

QString MessagePlaylistDetailModel::listKeyOf(const QString &name)
{
    return QStringLiteral("playlist-") + name;
}

void MessagePlaylistDetailModel::setName(const QString &name)
{
    if (!orv::assignNotify(this, m_name, name, &MessagePlaylistDetailModel::nameChanged))
        return;
    setListKey(listKeyOf(name));
    reload();
}

void MessagePlaylistDetailModel::reload()
{
    runLoad(readItems(m_name), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void MessagePlaylistDetailModel::remove(int index)
{
    if (index < 0 || index >= rows().size())
        return;
    // The number is copied into the task now, so a later change of the rows cannot alter what is
    // removed.
    runLoad(removeThenRead(m_name, rows().at(index).number), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void MessagePlaylistDetailModel::clean()
{
    runLoad(cleanThenRead(m_name), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

QString MessagePlaylistDetailModel::subtitleOf(const CatalogRow &row) const
{
    return MessageLibraryModel::categorySubtitle(row);
}

} // namespace orv
