#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "platform/sql/sqlite_db.h"

namespace orv {

class CatalogTx;

// The current audio item as the record keeping sees it. The playback hub fills it from its
// current item at the moment of the call: `id` is the item's id (a whole number as text),
// the rest come from its extras ("category", "number", "playlist").
struct RecordItem
{
    QString id;
    QString category;
    QString number;
    std::optional<QString> playlist; // the list key; absent when the item has none

    static RecordItem fromExtras(const QString &id, const QVariantMap &extras);
};

// The item columns of a catalog row, in their order.
const QStringList &itemColumns();

// Records an item that became current in the play history (messages only; for other
// categories it only removes their history rows). Reads and writes in one transaction, so
// overlapping calls for the same item leave exactly one row, the newest.
QCoro::Task<> notePlayed(QString category, QString number);
// The first row with this category and number in message, played, collect, plDetail.
QCoro::Task<std::optional<SqlRow>> findMessageRow(QString category, QString number);
// The same inside a transaction of the caller's.
std::optional<SqlRow> findMessageRowIn(CatalogTx &tx, const QString &category, const QString &number);
// The eleven item columns of a row (no id); hymnPic becomes "" when the row has none.
SqlRow normalizeMessageRow(const SqlRow &row);
// Marks the current message listened when the "noteListen" setting is "open".
QCoro::Task<> noteListen(std::optional<RecordItem> current);
// Replaces the playBack row with the playing state; nothing without a current item.
// repeatState: the repeat state's name ("off", "repeatSong", "repeatPlaylist"); it is stored
// as "RepeatState." followed by the name. shuffle: whether shuffle is on.
// The delete and the insert form one transaction: a failing insert keeps the old row.
QCoro::Task<> playingTime(QString time, std::optional<RecordItem> current, QString repeatState, bool shuffle);
QCoro::Task<> delPlayingTime();
// "open" when the "cache" setting is "open", otherwise "close".
QCoro::Task<QString> isCache();
QString isCacheNow();
// Adds the item to the favourites unless it is there; true when a row was added. A hymn is
// found in the hymn catalog by its category and number.
QCoro::Task<bool> addLike(QString category, QString number);
QCoro::Task<> delAllLike();
// Adds a playlist name unless it exists; true when added.
QCoro::Task<bool> addPlayList(QString name);
// Adds the listened mark (number, lang) unless it exists; true when added.
QCoro::Task<bool> addListened(QString number, QString lang);
QCoro::Task<> delListened(QString number, QString lang);

} // namespace orv
