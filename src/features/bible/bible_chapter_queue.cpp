/*
 * Turns a book's recorded chapters into entries the player can queue and finds the position of one
 * chapter among them. The rows come from the database service, and those with an audio address
 * become entries in the order they were read. The version is written into the list key of an
 * entry, so code that later sees just the playing item can recover it.
 */
#include "features/bible/bible_chapter_queue.h"

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "features/bible/bible_preferences.h"
#include "features/bible/services/bible_db_service.h"

namespace orv {

const QString BibleChapterQueue::kCategory = QStringLiteral("bible");

QString BibleChapterQueue::listKey(const QString &version)
{
    return QStringLiteral("bible-") + version;
}

std::optional<QString> BibleChapterQueue::versionOfList(const QString &listKey)
{
    static const QString prefix = QStringLiteral("bible-");
    // The prefix must equal the one in listKey. "bible-" with nothing after it names no version
    // and gives none.
    if (!listKey.startsWith(prefix) || listKey.size() <= prefix.size())
        return std::nullopt;
    return listKey.mid(prefix.size());
}

QVariantMap BibleChapterQueue::item(const QString &version, const QString &bookName, qint64 bookNumber, int chapter,
                                    const QString &audioUrl, const QString &artist, const QString &cover)
{
    QVariantMap m;
    // Book 19, chapter 23 gives 19023. Ids stay distinct as long as chapter numbers are below
    // 1000.
    m.insert(ItemKey::id, bookNumber * 1000 + chapter);
    m.insert(ItemKey::title, QStringLiteral("%1 %2").arg(bookName, QString::number(chapter)));
    m.insert(ItemKey::artist, artist);
    m.insert(ItemKey::album, bookName);
    m.insert(ItemKey::artUri, cover);
    m.insert(ItemKey::url, audioUrl);
    m.insert(ItemKey::number, QString::number(chapter));
    m.insert(ItemKey::book, bookName);
    m.insert(ItemKey::category, kCategory);
    m.insert(ItemKey::license, QString());
    m.insert(ItemKey::hymnPic, QString());
    m.insert(ItemKey::lyric1, QString());
    m.insert(ItemKey::lyric2, QString());
    m.insert(ItemKey::playlist, listKey(version));
    return m;
}

// The strings are taken by value because the coroutine still needs them after it has been
// suspended.
QCoro::Task<std::optional<BibleChapterQueue>> BibleChapterQueue::forBook(QString version, QString bookName,
                                                                         qint64 bookNumber, int chapter)
{
    auto rowsTask = getIt().get<BibleDbService>().getAudioChapters(bookName, version);
    const SqlRows rows = co_await rowsTask;
    const QString cover = BiblePreferences::cover();
    const QString artist = BiblePreferences::artist();
    BibleChapterQueue out;
    int index = -1;
    for (const SqlRow &r : rows) {
        const QString url = r.value(QStringLiteral("audio_url")).toString();
        if (url.isEmpty())
            continue; // a chapter without an address has nothing to play
        const int ch = r.value(QStringLiteral("chapter")).toInt();
        // The index counts kept entries, not chapters: with chapters 1, 3 and 4 recorded, asking
        // for 3 gives 1. If a chapter occurs twice, its first entry counts.
        if (ch == chapter && index < 0)
            index = int(out.items.size());
        out.items << item(version, bookName, bookNumber, ch, url, artist, cover);
    }
    if (out.items.isEmpty())
        co_return std::nullopt;
    out.index = std::max(index, 0);
    co_return out;
}

} // namespace orv
