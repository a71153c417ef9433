/*
 * Brings back the queue that was playing when its position was last saved. The start-up hook
 * passes the saved rows to restoreLastQueue, which takes the list key from the first one, reads
 * that list again from the database and turns its rows into player items. The saved id then gives
 * the starting index, and playerPlayBack loads the queue without playing it. Keys that match no
 * built-in list go to the restorers registered by prefix, so those must be registered before the
 * restore looks them up.
 */
#include "audio_helpers/queue_restore.h"

#include <QHash>
#include <QLoggingCategory>
#include <algorithm>

#include "audio_helpers/player_invoke.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "db_helpers/sys_init.h"
#include "platform/async/run_detached.h"

Q_LOGGING_CATEGORY(lcRestore, "orvella.restore", QtWarningMsg)

namespace orv {

namespace {

// Built on the first call, so a registration made during static initialisation finds a ready list.
QList<QPair<QString, QueueRestorer>> &restorers()
{
    static QList<QPair<QString, QueueRestorer>> list;
    return list;
}

// A missing column and an SQL NULL both come out as empty text.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Compares ids as numbers, so 9 comes before 10, which a text comparison would reverse. Rows with
// equal ids keep the order the query gave them.
void sortById(SqlRows &rows, bool ascending)
{
    std::stable_sort(rows.begin(), rows.end(), [ascending](const SqlRow &a, const SqlRow &b) {
        const qint64 x = a.value(ItemKey::id).toLongLong();
        const qint64 y = b.value(ItemKey::id).toLongLong();
        return ascending ? x < y : x > y;
    });
}

// Decides which fields itemFromRow takes from the row and which it leaves empty.
enum class ListKind { Message, Search, Other };

// Inserts the same keys for each kind and leaves unused ones empty: hymnPic for Message and
// Search, both lyrics for Search.
QVariantMap itemFromRow(const SqlRow &row, const QString &playlist, ListKind kind)
{
    QVariantMap m;
    // Going through a number gives the id the same decimal form that indexOfSavedId builds, so the
    // two can be compared as text.
    m.insert(ItemKey::id, QString::number(row.value(ItemKey::id).toLongLong()));
    for (const QString &k :
         {ItemKey::category, ItemKey::number, ItemKey::title, ItemKey::artist, ItemKey::album, ItemKey::license})
        m.insert(k, text(row.value(k)));
    m.insert(ItemKey::artUri, encodeUri(text(row.value(ItemKey::artUri))));
    m.insert(ItemKey::url, encodeUri(text(row.value(ItemKey::url))));
    m.insert(ItemKey::hymnPic, kind == ListKind::Other ? text(row.value(ItemKey::hymnPic)) : QString());
    if (kind == ListKind::Search) {
        m.insert(ItemKey::lyric1, QString());
        m.insert(ItemKey::lyric2, QString());
    } else {
        m.insert(ItemKey::lyric1, encodeUri(text(row.value(ItemKey::lyric1))));
        m.insert(ItemKey::lyric2, encodeUri(text(row.value(ItemKey::lyric2))));
    }
    m.insert(ItemKey::playlist, playlist);
    return m;
}

// The rows a built-in list key names, with the list's kind and each item's list key.
struct CatalogList
{
    SqlRows rows;
    ListKind kind = ListKind::Other;
    // Called after readCatalogList has finished, so the function must own what it uses; fixed()
    // therefore captures its key by value.
    std::function<QString(const SqlRow &)> playlistOf;
};

// Picks the query from the key's prefix. An empty result and nullopt differ: a known key without
// rows gives an empty list and the restore ends there, while nullopt lets the registered restorers
// try the key. The key is taken by value because it is still used after the queries suspend.
QCoro::Task<std::optional<CatalogList>> readCatalogList(QString key)
{
    SqlManager &sql = getIt().get<SqlManager>();
    CatalogList list;
    const auto fixed = [](QString k) { return [k](const SqlRow &) { return k; }; };
    if (key.startsWith(QLatin1String("message-"))) {
        const QString rest = key.mid(8);
        list.kind = ListKind::Message;
        if (rest == QLatin1String("All")) {
            auto t = sql.queryList(QStringLiteral("message"));
            list.rows = co_await t;
            list.playlistOf = fixed(QStringLiteral("message-All"));
        } else {
            auto t = sql.queryByParams(QStringLiteral("message"), ItemKey::album, rest);
            list.rows = co_await t;
            list.playlistOf = [](const SqlRow &r) {
                return QStringLiteral("message-") + text(r.value(ItemKey::album));
            };
        }
        // The order the list shows: the All tab opens newest first, a year in stored order.
        sortById(list.rows, rest != QLatin1String("All"));
    } else if (key.startsWith(QLatin1String("playlist-"))) {
        auto t = sql.queryByParams(QStringLiteral("plDetail"), ItemKey::playlist, key.mid(9));
        list.rows = co_await t;
        // Rebuilds the key from the row's own playlist column rather than from the requested key.
        list.playlistOf = [](const SqlRow &r) {
            return QStringLiteral("playlist-") + text(r.value(ItemKey::playlist));
        };
        sortById(list.rows, true);
    } else if (key.startsWith(QLatin1String("hymn-"))) {
        const QString rest = key.mid(5);
        if (rest == QLatin1String("All")) {
            auto t = sql.queryList(QStringLiteral("hymns"));
            list.rows = co_await t;
            list.playlistOf = fixed(QStringLiteral("hymn-All"));
        } else {
            auto t = sql.queryByParams(QStringLiteral("hymns"), ItemKey::album, rest);
            list.rows = co_await t;
            list.playlistOf = [](const SqlRow &r) { return QStringLiteral("hymn-") + text(r.value(ItemKey::album)); };
        }
        sortById(list.rows, true);
    } else if (key.startsWith(QLatin1String("collect"))) {
        // The prefix has no hyphen, so a longer key that starts with "collect" also lands here and
        // never reaches a registered restorer; "playback" below behaves the same way.
        auto t = sql.queryList(QStringLiteral("collect"));
        list.rows = co_await t;
        list.playlistOf = fixed(QStringLiteral("collect"));
        sortById(list.rows, true);
    } else if (key.startsWith(QLatin1String("playback"))) {
        auto t = sql.queryListState(QStringLiteral("played"));
        list.rows = co_await t;
        list.playlistOf = fixed(QStringLiteral("playback"));
        // Highest id first.
        sortById(list.rows, false);
    } else if (key.startsWith(QLatin1String("search-"))) {
        const QString needle = key.mid(7).toLower();
        auto t = sql.queryListState(QStringLiteral("message"));
        SqlRows all = co_await t;
        sortById(all, false);
        for (const SqlRow &r : std::as_const(all)) {
            // The three fields are joined with spaces, so a search can span them: number 12 with
            // title Grace gives "12 grace", which "12 gr" finds. Both sides are in lower case, and
            // an empty search text matches each row.
            const QString hay = (text(r.value(ItemKey::number)) + QLatin1Char(' ') + text(r.value(ItemKey::title))
                                 + QLatin1Char(' ') + text(r.value(ItemKey::license)))
                                    .toLower();
            if (hay.contains(needle))
                list.rows.append(r);
        }
        list.kind = ListKind::Search;
        // Keeps the key as it was saved, not the lower-case search text.
        list.playlistOf = fixed(key);
    } else {
        co_return std::nullopt;
    }
    co_return list;
}

// Owns its rows, so the reference to the first one stays valid across the awaits. Rows after the
// first are ignored.
QCoro::Task<> restore(SqlRows playBackRows)
{
    if (playBackRows.isEmpty())
        co_return;
    const SqlRow &row = playBackRows.first();
    SavedPlayback saved;
    saved.id = row.value(ItemKey::id).toLongLong();
    saved.time = text(row.value(QStringLiteral("time")));
    saved.playingList = text(row.value(QStringLiteral("playingList")));
    saved.repeatState = text(row.value(QStringLiteral("repeatState")));
    saved.shuffleMode = text(row.value(QStringLiteral("shuffleMode")));
    if (saved.playingList.isEmpty())
        co_return;

    auto read = readCatalogList(saved.playingList);
    std::optional<CatalogList> list = co_await read;
    if (list) {
        QVariantList items;
        // A row without an address (the catalog stores NULL for a message that came without a
        // second lyric) is read as the empty text, as the list screens read it: the queue comes
        // back as it was queued, and an item without a stream is passed over when it plays.
        for (const SqlRow &r : std::as_const(list->rows))
            items.append(itemFromRow(r, list->playlistOf(r), list->kind));
        startRestoredQueue(saved, items, indexOfSavedId(items, saved.id));
        co_return;
    }
    // The first matching prefix in registration order wins, so a longer prefix must be registered
    // before a shorter one that it starts with. The restorer gets the rest of the key: prefix "x-"
    // with key "x-5" passes "5".
    for (const auto &[prefix, restorer] : restorers()) {
        if (saved.playingList.startsWith(prefix)) {
            auto t = restorer(saved, saved.playingList.mid(prefix.size()));
            co_await t;
            co_return;
        }
    }
}

} // namespace

// With duplicate ids the first match wins. An id that is no longer in the list gives 0, so the
// queue starts at its first item; an empty list also gives 0, which is no valid index there.
int indexOfSavedId(const QVariantList &items, qint64 id)
{
    const QString wanted = QString::number(id);
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toMap().value(ItemKey::id).toString() == wanted)
            return i;
    return 0;
}

void startRestoredQueue(const SavedPlayback &saved, QVariantList items, int index)
{
    if (items.isEmpty())
        return;
    // The lambda holds copies because the load goes on after this function and its caller have
    // returned.
    runDetached("restore the last queue", [saved, items, index]() {
        return playerPlayBack(items, index, saved.time, saved.repeatState, saved.shuffleMode);
    });
}

// Registering a prefix again replaces its restorer but keeps its place in the matching order.
// Built-in keys are tried first, so a prefix cannot override them.
void registerQueueRestorer(const QString &prefix, QueueRestorer restorer)
{
    auto &list = restorers();
    for (auto &entry : list) {
        if (entry.first == prefix) {
            entry.second = std::move(restorer);
            return;
        }
    }
    list.append({prefix, std::move(restorer)});
}

// Exceptions from reading the list or from a restorer end here as a warning, so the awaiting
// start-up code carries on with no queue restored.
QCoro::Task<> restoreLastQueue(SqlRows playBackRows)
{
    try {
        auto t = restore(std::move(playBackRows));
        co_await t;
    } catch (const std::exception &e) {
        qCWarning(lcRestore) << "restore of the last queue failed:" << e.what();
    } catch (...) {
        qCWarning(lcRestore) << "restore of the last queue failed";
    }
}

// Percent-encodes the UTF-8 bytes of a whole address: a space becomes %20 and "é" (bytes C3 A9)
// becomes %C3%A9. The percent sign is encoded too, so the input must be unencoded text; "%20"
// would turn into "%2520".
QString encodeUri(const QString &text)
{
    // Separators such as ":", "/", "?" and "#" stay as they are, otherwise the address would lose
    // its structure.
    static const QByteArray kept = QByteArrayLiteral(";,/?:@&=+$-_.!~*'()#");
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        // Plain char may be signed; a byte above 0x7F would then be negative, and the shift below
        // would index outside the hex table. As unsigned, 0xC3 gives 12 and 3, the digits "C" and
        // "3".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kept.contains(char(c))) {
            out.append(QLatin1Char(char(c)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return out;
}

void installPlaybackStartupHooks()
{
    // The back end's options (protocols, title, playlist prefetch) are applied when the one
    // player is created, which happens before the start-up task runs.
    sysInitAudioHook() = [] {};
    sysInitRestoreHook() = [](SqlRows rows) { return restoreLastQueue(std::move(rows)); };
}

} // namespace orv
