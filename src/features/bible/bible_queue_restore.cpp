/*
 * Rebuilds the Bible play queue from a saved item. The restorer registered for the "bible-" prefix
 * passes the version and the saved id to bibleQueueForSavedItem, which splits the id, looks up the
 * book's name and asks BibleChapterQueue for that book's queue. If one comes back, it is started
 * at its index; otherwise nothing happens.
 */
#include "features/bible/bible_queue_restore.h"

#include "audio_helpers/queue_restore.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"

namespace orv {

QCoro::Task<std::optional<BibleChapterQueue>> bibleQueueForSavedItem(QString version, qint64 savedId)
{
    auto &service = getIt().get<BibleDbService>();
    if (!service.dbExists(version))
        co_return std::nullopt;
    // The id is book number times 1000 plus chapter: 43003 is book 43, chapter 3.
    const qint64 bookNumber = savedId / 1000;
    const int chapter = int(savedId % 1000);
    try {
        auto b = service.getBooks(version);
        const SqlRows books = co_await b;
        QString bookName;
        for (const SqlRow &r : books) {
            const QVariant n = r.value(QStringLiteral("book_number"));
            // The null test matters: a null number reads as 0 and would match an id below 1000.
            if (!n.isNull() && n.toLongLong() == bookNumber) {
                bookName = r.value(QStringLiteral("book_name")).toString();
                break;
            }
        }
        if (bookName.isEmpty())
            co_return std::nullopt;
        auto queue = BibleChapterQueue::forBook(version, bookName, bookNumber, chapter);
        co_return co_await queue;
    } catch (...) {
        // an unreadable database restores nothing
        co_return std::nullopt;
    }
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
