/*
 * Keeps the user's records in the catalog database: play history, favourites, playlist names,
 * listened marks and the last playing state. Operations that read before they write do both inside
 * one SqlManager::transaction, so overlapping calls cannot decide on outdated rows; the helpers
 * taking a CatalogTx are their shared parts. Single statements go through sql() instead. Changes
 * to listened marks are announced through CatalogEvents after the write, so listeners that read
 * again find the new state.
 */
#include "db_helpers/some_operate_sql.h"

#include "common/item_keys.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/app_preferences.h"
#include "db_helpers/catalog_events.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/sql_manager.h"

namespace orv {

namespace {

SqlManager &sql()
{
    if (getIt().isRegistered<SqlManager>())
        return getIt().get<SqlManager>();
    static SqlManager fallback;
    return fallback;
}

// The placeholders are filled by position: category then number here, number then lang in kByMark.
// Swapped arguments raise no error, they just match nothing.
const QString kByItem = QStringLiteral("category = ? AND number = ?");
const QString kByMark = QStringLiteral("number = ? AND lang = ?");

// Looks first so that the caller learns whether anything changed; noteListen and addListened
// announce only on true.
bool addListenedIn(CatalogTx &tx, const QString &number, const QString &lang)
{
    if (!tx.queryByWhere(QStringLiteral("listened"), kByMark, {number, lang}).isEmpty())
        return false;
    tx.insertByMap(QStringLiteral("listened"), {{ItemKey::number, number}, {QStringLiteral("lang"), lang}});
    return true;
}

} // namespace

std::optional<SqlRow> findMessageRowIn(CatalogTx &tx, const QString &category, const QString &number)
{
    // The order decides which copy wins. The message catalog comes first, but a message no longer
    // in it is still found through the history, the favourites or a playlist.
    for (const char *table : {"message", "played", "collect", "plDetail"}) {
        const SqlRows r = tx.queryByWhere(QString::fromLatin1(table), kByItem, {category, number});
        if (!r.isEmpty())
            return r.first();
    }
    return std::nullopt;
}

RecordItem RecordItem::fromExtras(const QString &id, const QVariantMap &extras)
{
    RecordItem item;
    item.id = id;
    item.category = extras.value(ItemKey::category).toString();
    item.number = extras.value(ItemKey::number).toString();
    // An empty playlist key still counts as present. Only a missing or null one leaves the field
    // unset, which playingTime stores as NULL.
    const QVariant pl = extras.value(ItemKey::playlist);
    if (pl.isValid() && !pl.isNull())
        item.playlist = pl.toString();
    return item;
}

const QStringList &itemColumns()
{
    static const QStringList c = {
        ItemKey::category, ItemKey::number, ItemKey::title,   ItemKey::artist, ItemKey::album,  ItemKey::license,
        ItemKey::artUri,   ItemKey::url,    ItemKey::hymnPic, ItemKey::lyric1, ItemKey::lyric2,
    };
    return c;
}

SqlRow normalizeMessageRow(const SqlRow &row)
{
    SqlRow out;
    // The id and columns such as a playlist row's "playlist" are left out, so the target table
    // gives the copy an id of its own.
    for (const QString &c : itemColumns())
        out.insert(c, row.value(c));
    // The message table has no hymnPic column, so rows from it arrive without one. The value set
    // here is an empty string, not a null one.
    const QVariant pic = row.value(ItemKey::hymnPic);
    if (!pic.isValid() || pic.isNull())
        out.insert(ItemKey::hymnPic, QString(QLatin1String("")));
    return out;
}

QCoro::Task<> notePlayed(QString category, QString number)
{
    const bool message = isMessageCategory(category);
    auto t = SqlManager::transaction([category, number, message](CatalogTx &tx) {
        // The row is read before the old history row goes, so an item known only from its
        // history keeps its data when it moves to the top.
        std::optional<SqlRow> found;
        if (message)
            found = findMessageRowIn(tx, category, number);
        // The delete runs for every category. The new row carries no id, so SQLite gives it one
        // above the highest left: with ids 3, 7 and 9, replaying the item of 7 drops that row and
        // adds 10.
        tx.delByParams(QStringLiteral("played"), category, number);
        if (found)
            tx.insertByMap(QStringLiteral("played"), normalizeMessageRow(*found));
    });
    co_await t;
}

QCoro::Task<std::optional<SqlRow>> findMessageRow(QString category, QString number)
{
    // These are separate queries with waits between them, so the tables can change on the way.
    // Code that writes on the strength of the result should use findMessageRowIn in its own
    // transaction.
    SqlManager &m = sql();
    for (const char *table : {"message", "played", "collect", "plDetail"}) {
        auto q = m.queryByWhere(QString::fromLatin1(table), kByItem, {category, number});
        const SqlRows r = co_await q;
        if (!r.isEmpty())
            co_return r.first();
    }
    co_return std::nullopt;
}

QCoro::Task<> noteListen(std::optional<RecordItem> current)
{
    if (!current)
        co_return;
    if (!noteListenOn())
        co_return;
    if (!isMessageCategory(current->category))
        co_return;
    const QString lang = langFromCategory(current->category);
    const QString number = current->number;
    auto t = SqlManager::transaction([number, lang](CatalogTx &tx) { return addListenedIn(tx, number, lang); });
    if (co_await t)
        CatalogEvents::announce(QStringLiteral("listened"));
}

QCoro::Task<> playingTime(QString time, std::optional<RecordItem> current, QString repeatState, bool shuffle)
{
    if (!current)
        co_return;
    SqlRow row;
    bool isNumber = false;
    const qint64 id = current->id.toLongLong(&isNumber);
    // The id column is an INTEGER PRIMARY KEY: "42" goes in as the number 42, while text that is
    // no number makes SQLite refuse the insert, and the transaction then keeps the old row.
    row.insert(ItemKey::id, isNumber ? QVariant(id) : QVariant(current->id));
    row.insert(QStringLiteral("time"), time);
    row.insert(QStringLiteral("playingList"), current->playlist ? QVariant(*current->playlist) : QVariant());
    const QString prefix = QStringLiteral("RepeatState.");
    // The prefix is added only once: "off" and "RepeatState.off" are both stored as
    // "RepeatState.off".
    row.insert(QStringLiteral("repeatState"), repeatState.startsWith(prefix) ? repeatState : prefix + repeatState);
    row.insert(QStringLiteral("shuffleMode"), shuffle ? QStringLiteral("true") : QStringLiteral("false"));
    auto t = SqlManager::transaction([row](CatalogTx &tx) {
        tx.deleteAll(QStringLiteral("playBack"));
        tx.insertByMap(QStringLiteral("playBack"), row);
    });
    co_await t;
}

QCoro::Task<> delPlayingTime()
{
    auto t = sql().deleteAll(QStringLiteral("playBack"));
    co_await t;
}

QString isCacheNow()
{
    return cachingOn() ? PrefValue::open : PrefValue::close;
}

QCoro::Task<QString> isCache()
{
    co_return isCacheNow();
}

QCoro::Task<bool> addLike(QString category, QString number)
{
    const bool message = isMessageCategory(category);
    auto t = SqlManager::transaction([category, number, message](CatalogTx &tx) {
        // The collect table has no UNIQUE constraint, so this look-up in the same transaction as
        // the insert is what keeps an item from being added twice.
        if (!tx.queryByWhere(QStringLiteral("collect"), kByItem, {category, number}).isEmpty())
            return false;
        SqlRow copy;
        if (message) {
            const std::optional<SqlRow> found = findMessageRowIn(tx, category, number);
            // False therefore means either already a favourite or not found in any table; callers
            // cannot tell the two apart.
            if (!found)
                return false;
            copy = normalizeMessageRow(*found);
        } else {
            // A hymn number alone is not unique across albums' categories.
            const SqlRows r = tx.queryByWhere(QStringLiteral("hymns"), kByItem, {category, number});
            if (r.isEmpty())
                return false;
            for (const QString &c : itemColumns())
                copy.insert(c, r.first().value(c));
        }
        tx.insertByMap(QStringLiteral("collect"), copy);
        return true;
    });
    co_return co_await t;
}

QCoro::Task<> delAllLike()
{
    auto t = sql().deleteAll(QStringLiteral("collect"));
    co_await t;
}

QCoro::Task<bool> addPlayList(QString name)
{
    auto t = SqlManager::transaction([name](CatalogTx &tx) {
        // The playlist table does not enforce unique names either, so the test has to share the
        // insert's transaction.
        if (!tx.queryByParams(QStringLiteral("playlist"), ItemKey::playlist, name).isEmpty())
            return false;
        tx.insertByMap(QStringLiteral("playlist"), {{ItemKey::playlist, name}});
        return true;
    });
    co_return co_await t;
}

QCoro::Task<bool> addListened(QString number, QString lang)
{
    auto t = SqlManager::transaction([number, lang](CatalogTx &tx) { return addListenedIn(tx, number, lang); });
    const bool added = co_await t;
    if (added)
        CatalogEvents::announce(QStringLiteral("listened"));
    co_return added;
}

QCoro::Task<> delListened(QString number, QString lang)
{
    // The order number, then lang, is fixed by deleteByWhere.
    auto t = sql().deleteByWhere({number, lang});
    co_await t; // announced by the delete
}

} // namespace orv
