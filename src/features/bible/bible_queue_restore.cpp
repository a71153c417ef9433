#include "features/bible/bible_queue_restore.h"

#include "audio_helpers/queue_restore.h"
#include "common/service_locator.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/preferences.h"

namespace orv {

QCoro::Task<std::optional<BibleRestoredQueue>> bibleQueueForSavedItem(QString version, qint64 savedId)
{
    auto &service = getIt().get<BibleDbService>();
    if (!service.dbExists(version))
        co_return std::nullopt;
    const qint64 bookNumber = savedId / 1000;
    const int chapter = int(savedId % 1000);
    SqlRows books;
    SqlRows chapters;
    QString bookName;
    try {
        auto b = service.getBooks(version);
        books = co_await b;
        for (const SqlRow &r : books) {
            const QVariant n = r.value(QStringLiteral("book_number"));
            if (!n.isNull() && n.toLongLong() == bookNumber) {
                bookName = r.value(QStringLiteral("book_name")).toString();
                break;
            }
        }
        if (bookName.isEmpty())
            co_return std::nullopt;
        auto c = service.getAudioChapters(bookName, version);
        chapters = co_await c;
    } catch (...) {
        // an unreadable database restores nothing
        co_return std::nullopt;
    }
    const Preferences &prefs = Preferences::instance();
    const QString cover = prefs.stringOr(QStringLiteral("bibleImg"));
    const QString artist = prefs.stringOr(QStringLiteral("bibleArtist"));
    BibleRestoredQueue out;
    int index = -1;
    for (const SqlRow &r : chapters) {
        const QString url = r.value(QStringLiteral("audio_url")).toString();
        if (url.isEmpty())
            continue; // nothing to play
        const int ch = r.value(QStringLiteral("chapter")).toInt();
        if (ch == chapter && index < 0)
            index = int(out.items.size());
        out.items << BiblePageState::queueItem(version, bookName, bookNumber, ch, url, artist, cover);
    }
    if (out.items.isEmpty())
        co_return std::nullopt;
    out.index = std::max(index, 0);
    co_return out;
}

void registerBibleQueueRestore()
{
    registerQueueRestorer(QStringLiteral("bible-"), [](SavedPlayback saved, QString version) -> QCoro::Task<> {
        auto t = bibleQueueForSavedItem(version, saved.id);
        const auto queue = co_await t;
        if (queue)
            startRestoredQueue(saved, queue->items, queue->index);
    });
}

} // namespace orv
