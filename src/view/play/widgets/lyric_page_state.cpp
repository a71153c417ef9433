/*
 * Loads the lyric of the hub's current song into the lyric controller and keeps the controller's
 * position in step with playback. A new item is first read from the cache file, then, where the
 * behaviour allows, downloaded and read again. Loads run as coroutines that outlast the call that
 * began them, so each carries a ticket that turns false once a newer load starts or the page
 * closes. They must test it after every wait, before touching the page. A page may also follow
 * files stored by others and reread its own.
 */
#include "view/play/widgets/lyric_page_state.h"

#include <QDebug>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "view/play/widgets/lyric_file_cache.h"

namespace orv {

const QString LyricPageState::kPlaceholder = QStringLiteral("[00:01.00]To be edited, welcome to join us");

LyricPageState::LyricPageState(Behaviour behaviour, QObject *parent) : QObject(parent), m_behaviour(behaviour)
{
    // Playing a selection needs only its start; the second value is ignored and playback simply
    // runs on from there.
    connect(&m_controller, &LyricController::selectionPlayRequested, this,
            [this](qint64 startMs, double) { playAt(double(startMs)); });
}

LyricPageState::~LyricPageState() = default;

// Call this once, last in the derived constructor: a second call would connect the hub's signals
// twice.
void LyricPageState::start()
{
    m_wakeLock = std::make_unique<WakeLockHolder>();
    if (m_behaviour.followStoredFiles)
        connect(&LyricFileCache::instance(), &LyricFileCache::stored, this, &LyricPageState::onFileStored);
    if (getIt().isRegistered<PageManager>())
        m_pageManager = &getIt().get<PageManager>();
    // With no hub the empty item is still offered once, so a page with loadEmptyItem shows the
    // placeholder instead of staying blank.
    if (!m_pageManager) {
        setCurrentItem({});
        return;
    }
    // The controller gets its position before the first item, so a page opened in mid-song need
    // not wait for the next progress signal. A current value of 2500000 becomes 2500.
    m_controller.setPosition(qint64(m_pageManager->progress().current / 1000));
    setCurrentItem(m_pageManager->currentSong());
    connect(m_pageManager, &PageManager::currentSongChanged, this,
            [this] { setCurrentItem(m_pageManager->currentSong()); });
    connect(m_pageManager, &PageManager::progressChanged, this,
            [this] { m_controller.setPosition(qint64(m_pageManager->progress().current / 1000)); });
}

void LyricPageState::setCurrentItem(const QVariantMap &item)
{
    const QString category = item.value(ItemKey::category).toString();
    const QString number = item.value(ItemKey::number).toString();
    const bool empty = category.isEmpty() || number.isEmpty();
    // The loaded keys stay too, so returning to the same item afterwards does not load it again.
    if (empty && !m_behaviour.loadEmptyItem)
        return; // the view keeps what it shows
    // A re-published item (its duration became known, a repeat of one item) keeps its view.
    if (m_loadedOnce && category == m_loadedCategory && number == m_loadedNumber)
        return;
    // The keys start out empty, so without this flag a first item with empty keys would pass for
    // already loaded and never reach the placeholder.
    m_loadedOnce = true;
    assignNotify(this, m_loadedCategory, category, &LyricPageState::loadedCategoryChanged);
    assignNotify(this, m_loadedNumber, number, &LyricPageState::loadedNumberChanged);

    Load load;
    // Taking a new ticket outdates the load before it, whose late result is then dropped.
    load.ticket = m_loads.next();
    load.category = category;
    load.number = number;
    load.lyric1 = item.value(ItemKey::lyric1).toString();
    load.lyric2 = item.value(ItemKey::lyric2).toString();
    // Empty when the keys cannot form a file name; the read then ends in the placeholder and the
    // download is skipped.
    load.mainPath = LyricFileCache::mainFile(category, number);
    if (m_behaviour.translation) {
        load.translationPath = LyricFileCache::translationFile(category, number);
        // Whether this hymn has a translation is known from its own address; the first read
        // need not guess from the item before.
        setHasTranslation(!load.lyric2.isEmpty());
    }
    // Kept for onFileStored, which needs the paths later; the copy has to be made before load is
    // moved away.
    m_current = load;
    runDetachedTask("lyric load", runLoad(this, std::move(load)));
}

QCoro::Task<> LyricPageState::runLoad(LyricPageState *self, Load load)
{
    auto read = readAndShow(self, load);
    co_await read;
    // The ticket must be tested first: the page may be gone after the wait, and self may be used
    // only while the ticket holds.
    if (!load.ticket || !self->m_behaviour.download || !load.mainPath)
        co_return;
    auto fetched = downloadAll(self, load);
    co_await fetched;
}

QCoro::Task<> LyricPageState::readAndShow(LyricPageState *self, Load load)
{
    if (!load.ticket)
        co_return;
    const bool withTranslation = self->m_behaviour.translation && self->m_hasTranslation;
    QString text, translation, error;
    if (!load.mainPath) {
        error = QStringLiteral("no lyric file for category \"%1\" and number \"%2\"").arg(load.category, load.number);
    } else {
        try {
            auto reading = LyricFileCache::read(*load.mainPath);
            text = co_await reading;
        } catch (...) {
            // A file not yet cached lands here as well, so a new item shows the placeholder until
            // its download arrives.
            error = errorWords(std::current_exception());
        }
        if (error.isEmpty() && withTranslation && load.translationPath) {
            try {
                auto reading = LyricFileCache::read(*load.translationPath);
                translation = co_await reading;
            } catch (...) {
                // The lyric stands on its own; its translation follows with the next download.
                translation.clear();
            }
        }
    }
    // A page that closed, or moved on to another item meanwhile, shows nothing of this one.
    if (!load.ticket)
        co_return;
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("MD file load error: ") + error;
        self->show(kPlaceholder, QString());
        co_return;
    }
    self->show(text, translation);
}

QCoro::Task<> LyricPageState::downloadAll(LyricPageState *self, Load load)
{
    LyricFileCache &cache = LyricFileCache::instance();
    // Both flags are copied before the first wait, because an error may have to be handled when
    // self can no longer be read.
    const bool translation = self->m_behaviour.translation;
    const bool printErrors = self->m_behaviour.printDownloadErrors;
    QString error;
    bool haveTranslation = false;
    try {
        // The lyric goes first; if it fails, the exception skips the translation too.
        auto main = cache.download(load.lyric1, *load.mainPath);
        co_await main;
        if (translation && !load.lyric2.isEmpty() && load.translationPath) {
            auto second = cache.download(load.lyric2, *load.translationPath);
            co_await second;
            haveTranslation = true;
        }
    } catch (...) {
        error = errorWords(std::current_exception());
    }
    if (!load.ticket)
        co_return;
    if (!error.isEmpty()) {
        // The view keeps its text, and the cached file stays as it was.
        if (printErrors)
            qWarning().noquote() << QStringLiteral("MD file download error: ") + error;
        co_return;
    }
    // This has to come before the reread, which looks at the flag to decide whether to open the
    // translation file.
    if (translation)
        self->setHasTranslation(haveTranslation);
    auto again = readAndShow(self, load);
    co_await again;
}

void LyricPageState::onFileStored(const QString &path)
{
    // Only the main file's path counts; a stored translation or another item's file is ignored, as
    // is any file before the first load.
    if (!m_current.mainPath || path != *m_current.mainPath)
        return;
    Load load = m_current;
    // A fresh ticket stops a read already under way from putting older text over the new one. The
    // reload only reads, so it starts no download.
    load.ticket = m_loads.next();
    m_current = load;
    runDetachedTask("lyric reload", readAndShow(this, std::move(load)));
}

void LyricPageState::show(const QString &text, const QString &translation)
{
    // The same text again (a download that brought nothing new) keeps the view as it is,
    // a selection under way included.
    if (!m_shownOnce || text != m_controller.lyricText() || translation != m_controller.translationText())
        m_controller.loadLyric(text, translation);
    // The first text is loaded without comparing, since an empty one could equal what the
    // controller already holds. The signal below goes out even when the text is unchanged.
    m_shownOnce = true;
    emit textShown();
}

void LyricPageState::setHasTranslation(bool v)
{
    assignNotify(this, m_hasTranslation, v, &LyricPageState::hasTranslationChanged);
}

void LyricPageState::playAt(double positionMs)
{
    // The selection ends even without a hub. With one, the seek comes before play, so sound starts
    // at the chosen line.
    m_controller.stopSelection();
    if (!m_pageManager)
        return;
    m_pageManager->seek(positionMs);
    m_pageManager->play();
}

} // namespace orv
