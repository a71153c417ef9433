/*
 * Drives the audio player from lists of media items and publishes the playback state, queue and
 * current item that result. A list load turns the items into sources, keeps the items themselves
 * in m_playerItems and awaits the player; a shuffle is one more load, of the same items in another
 * order. Each load takes a ticket from m_loads, and one that a newer load has overtaken publishes
 * no list when it ends. While m_loadsInFlight is above zero, mirrorQueue stays quiet. The player's
 * signals lead to publishState and updateCurrent, which looks up the player's index in the
 * published queue.
 */
#include "audio_helpers/audio_handler.h"

#include <QDebug>
#include <algorithm>
#include <random>

#include "common/app_options.h"
#include "common/item_keys.h"
#include "db_helpers/app_preferences.h"
#include "platform/audio/audio_cache.h"
#include "platform/async/run_detached.h"

namespace orv {

namespace {

// How far the player's position may stray from the published state before it is re-published.
constexpr qint64 kReanchorUs = 100000;

// The switch has no default, so a compiler can warn about an enumerator added later; the return
// after it covers a value outside the enum.
AudioProcessingState mapState(AudioPlayer::ProcessingState s)
{
    switch (s) {
    case AudioPlayer::ProcessingState::Idle: return AudioProcessingState::idle;
    case AudioPlayer::ProcessingState::Loading: return AudioProcessingState::loading;
    case AudioPlayer::ProcessingState::Buffering: return AudioProcessingState::buffering;
    case AudioPlayer::ProcessingState::Ready: return AudioProcessingState::ready;
    case AudioPlayer::ProcessingState::Completed: return AudioProcessingState::completed;
    }
    return AudioProcessingState::idle;
}

// Reverses setRepeatMode, except that group comes back as all, because both are set as
// LoopMode::All.
AudioServiceRepeatMode mapLoop(AudioPlayer::LoopMode m)
{
    switch (m) {
    case AudioPlayer::LoopMode::Off: return AudioServiceRepeatMode::none;
    case AudioPlayer::LoopMode::One: return AudioServiceRepeatMode::one;
    case AudioPlayer::LoopMode::All: return AudioServiceRepeatMode::all;
    }
    return AudioServiceRepeatMode::none;
}

// The catalog hands out stream addresses; only http and https are played from it. Local files
// reach the player only through the audio cache.
QUrl catalogAddress(const MediaItem &item)
{
    const QUrl url(item.extra(ItemKey::url));
    const QString scheme = url.scheme().toLower();
    // A missing address or another scheme gives an empty QUrl, not an error. The item still gets a
    // source, so the indexes of sources and items stay in step.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

// Gives the first match when an id occurs twice, and -1 when it is absent; callers must handle the
// -1 before using it as an index.
int indexOfItem(const QList<MediaItem> &list, const QString &id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

// Reads "90" and " 90 " as 90 and raises "-5" to 0, while "1.5", "abc" and an empty text throw.
qint64 parseWholeSeconds(const QString &time)
{
    bool ok = false;
    const qint64 s = time.trimmed().toLongLong(&ok, 10);
    if (!ok || time.trimmed().isEmpty())
        throw std::invalid_argument("not a whole number of seconds: " + time.toStdString());
    return qMax<qint64>(0, s);
}

} // namespace

MyAudioHandler::MyAudioHandler(QObject *parent) : MyAudioHandler(AudioPlayer::Options{}, parent) {}

MyAudioHandler::MyAudioHandler(AudioPlayer::Options options, QObject *parent) : BaseAudioHandler(parent)
{
    if (options.audioOutput.isEmpty())
        options.audioOutput = AppOptions::current().audioOutput;
    m_cache = std::make_unique<AudioCache>();
    m_player = std::make_unique<AudioPlayer>(options);
    // The resolver holds a bare pointer to the cache. That works because m_cache is declared
    // before m_player in the class: members are destroyed in reverse order, so the player goes
    // first.
    AudioCache *cache = m_cache.get();
    m_player->setCachingResolver([cache](const QUrl &url) { return cache->resolve(url); });

    // A constructor cannot await, so the empty list is loaded by a detached task and a failure is
    // logged, leaving the handler usable. This load bypasses loadCounted; mirrorQueue ignores it
    // because m_playerItems is still empty.
    runDetached("initial source list", [this]() -> QCoro::Task<> {
        try {
            auto t = m_player->load({}, 0, 0);
            co_await t;
        } catch (const std::exception &e) {
            qDebug().noquote() << "Error initializing audio source: " << e.what();
        }
    });

    // A playback event may bring a new index as well as a new state, so both are looked at;
    // updateCurrent(false) drops the case where the item has not changed.
    connect(m_player.get(), &AudioPlayer::playbackEventChanged, this, [this] {
        publishState();
        updateCurrent(false);
    });
    connect(m_player.get(), &AudioPlayer::playingChanged, this, &MyAudioHandler::publishState);
    connect(m_player.get(), &AudioPlayer::positionDiscontinuity, this, &MyAudioHandler::publishState);
    connect(m_player.get(), &AudioPlayer::positionChanged, this, &MyAudioHandler::followPosition);
    connect(m_player.get(), &AudioPlayer::bufferedPositionChanged, this, &MyAudioHandler::publishState);
    connect(m_player.get(), &AudioPlayer::speedChanged, this, &MyAudioHandler::publishState);
    connect(m_player.get(), &AudioPlayer::durationChanged, this, [this] { updateCurrent(false); });
    connect(m_player.get(), &AudioPlayer::sequenceStateChanged, this, &MyAudioHandler::mirrorQueue);
    // The index counts in the player's own list, so it is looked up in m_playerItems; the
    // published queue is empty while a new list loads. An index outside the list is dropped.
    connect(m_player.get(), &AudioPlayer::itemFailed, this, [this](int index, const QString &error) {
        if (index >= 0 && index < m_playerItems.size())
            emit itemFailed(m_playerItems[index], error);
    });
}

MyAudioHandler::~MyAudioHandler() = default;

void MyAudioHandler::publishState()
{
    // Starts from the last published state, so fields not set below keep their values.
    PlaybackState s = playbackState.value();
    const bool playing = m_player->playing();
    s.controls = {{MediaAction::skipToPrevious, QStringLiteral("Previous")},
                  playing ? MediaControl{MediaAction::pause, QStringLiteral("Pause")}
                          : MediaControl{MediaAction::play, QStringLiteral("Play")},
                  {MediaAction::stop, QStringLiteral("Stop")},
                  {MediaAction::skipToNext, QStringLiteral("Next")}};
    s.systemActions = {MediaAction::seek};
    // Positions in the controls list above: previous, play or pause, and next. Stop, at 2, is left
    // out, so a change in the order of the controls must be made here too.
    s.androidCompactActionIndices = {0, 1, 3};
    s.processingState = mapState(m_player->processingState());
    s.repeatMode = mapLoop(m_player->loopMode());
    // The player's own shuffle order is never used: shuffling reorders the list handed to it.
    s.shuffleMode = AudioServiceShuffleMode::none;
    s.playing = playing;
    // The player counts in milliseconds and the state in microseconds. Position, speed and
    // updateTimeMs belong together: followPosition works out later positions from the three, so
    // they must be taken in the same pass.
    s.updatePositionUs = m_player->positionMs() * 1000;
    s.bufferedPositionUs = m_player->bufferedPositionMs() * 1000;
    s.speed = m_player->speed();
    s.updateTimeMs = monotonicMs();
    s.queueIndex = m_player->currentIndex();
    playbackState.add(std::move(s));
}

void MyAudioHandler::followPosition(qint64 positionMs)
{
    // The published state is the anchor the position feed runs on from; when the player's own
    // position has moved away from it (the output started later than the state said, a stall,
    // a drift), the state is published again from where the player really is.
    const PlaybackState &s = playbackState.value();
    // A running state is carried forward from its anchor. Published at 12,000,000 µs with speed
    // 1.5, it is expected 2,000 ms later at 12,000,000 + 3,000 * 1000 = 15,000,000 µs. A state
    // that is not running is expected to stand still.
    qint64 expectedUs = s.updatePositionUs;
    if (PositionFeed::running(s))
        expectedUs += qint64(s.speed * double(monotonicMs() - s.updateTimeMs)) * 1000;
    // With 15,000,000 µs expected, a player at 15,050 ms is 50,000 off and nothing happens; at
    // 15,200 ms it is 200,000 off and a new anchor is published, from which the next comparison
    // starts.
    if (qAbs(positionMs * 1000 - expectedUs) > kReanchorUs)
        publishState();
}

void MyAudioHandler::mirrorQueue()
{
    // Loads publish their own queue once loaded; outside of them the player's list only
    // changes through this handler, so only a list that differs is published.
    if (m_loadsInFlight > 0 || m_playerItems.isEmpty())
        return;
    const QList<MediaItem> &q = queue.value();
    // Only ids and their order are compared. A duration learned later makes no difference here,
    // since updateCurrent writes it into both lists itself.
    bool same = q.size() == m_playerItems.size();
    for (int i = 0; same && i < q.size(); ++i)
        same = q[i].id == m_playerItems[i].id;
    if (!same)
        queue.add(m_playerItems);
}

// Publishes the queue entry at the player's index as the current item. With force, it is published
// even when id, index and duration are unchanged.
void MyAudioHandler::updateCurrent(bool force)
{
    const std::optional<int> idx = m_player->currentIndex();
    const QList<MediaItem> &q = queue.value();
    // During a list load the published queue is empty, so player events end here and cannot
    // announce an item of the list being replaced.
    if (!idx || q.isEmpty() || *idx >= q.size())
        return;
    std::optional<qint64> duration;
    if (const auto ms = m_player->durationMs())
        duration = *ms * 1000;
    const MediaItem item = q[*idx].withDuration(duration);
    const std::optional<MediaItem> &cur = mediaItem.value();
    // The index counts as well as the id, so moving between two entries with the same id is still
    // a move.
    if (!force && cur && m_currentIndex == idx && cur->id == item.id) {
        // Reopening the same entry (a shuffle, a wrap of a one-item list) is no move; only a
        // newly known duration is news.
        if (!item.durationUs || cur->durationUs == item.durationUs)
            return;
    }
    m_currentIndex = idx;
    if (item.durationUs && q[*idx].durationUs != item.durationUs) {
        // The queue carries what is known of its items: the copy with its duration replaces
        // the item there too.
        QList<MediaItem> updated = q;
        updated[*idx] = item;
        // While a reorder is loading, m_playerItems already has the new order and the published
        // queue still the old one. The id check keeps the duration from landing on another item.
        if (*idx < m_playerItems.size() && m_playerItems[*idx].id == item.id)
            m_playerItems[*idx] = item;
        queue.add(std::move(updated));
    }
    mediaItem.add(item);
}

AudioSource MyAudioHandler::sourceFor(const MediaItem &item, bool caching) const
{
    return AudioSource{catalogAddress(item), item.id, caching};
}

// Both kinds of failure are caught so that the count goes down on every path before anything is
// rethrown. It is a count because loads can overlap: a second load raises it to 2, the interrupted
// first one lowers it to 1, and mirrorQueue stays quiet until the second ends at 0.
QCoro::Task<bool> MyAudioHandler::loadCounted(QList<AudioSource> sources, int index, qint64 positionMs)
{
    // While a load runs, the player's sequence reports are the load's own business.
    ++m_loadsInFlight;
    std::exception_ptr failure;
    bool interrupted = false;
    try {
        auto t = m_player->load(std::move(sources), index, positionMs);
        co_await t;
    } catch (const PlayerInterruptedException &) {
        interrupted = true;
    } catch (...) {
        failure = std::current_exception();
    }
    --m_loadsInFlight;
    if (failure)
        std::rethrow_exception(failure);
    co_return !interrupted;
}

// Replaces the whole list. The ticket is taken before anything is changed, so an older load still
// waiting finds itself overtaken as soon as it resumes.
QCoro::Task<> MyAudioHandler::loadList(QList<MediaItem> items, int index, qint64 positionMs, bool caching)
{
    const Ticket load = m_loads.next();
    // A new list ends any shuffle of the old one: its saved order must never come back.
    m_savedQueue.clear();
    m_audioSources.clear();
    // Listeners see the old list end before the new one loads; PageManager drops its current song
    // on this empty queue.
    queue.add({});
    for (const MediaItem &item : items)
        m_audioSources.append(sourceFor(item, caching));
    // Set before the load is awaited, so that an itemFailed signal raised during it finds the new
    // items.
    m_playerItems = items;
    // settle hands back the outcome as a value, so that the failed list can still be published
    // before the error is rethrown.
    auto t = settle(loadCounted(m_audioSources, index, positionMs));
    const Settled<bool> loaded = co_await t;
    const bool newest = load.fresh();
    if (!loaded.ok()) {
        if (newest && !items.isEmpty())
            queue.add(items); // the list is the player's even though its item failed to open
        std::rethrow_exception(loaded.error());
    }
    // An interrupted or overtaken load ends without an error and publishes nothing, since the
    // newer load now owns the queue.
    if (!loaded.value() || !newest)
        co_return;
    if (!items.isEmpty())
        queue.add(items);
    // Forced, because PageManager cleared its current song on the empty queue: a new list that
    // starts with the same id at the same index must be announced again.
    updateCurrent(true);
}

// Unlike loadList, leaves the old queue published until the player has taken the new order, so
// listeners do not see an empty list in between.
QCoro::Task<bool> MyAudioHandler::reorder(QList<MediaItem> order, int index, qint64 positionMs,
                                          AudioServiceShuffleMode mode)
{
    const Ticket load = m_loads.next();
    // Reordered lists always play through plain sources, whatever the cache setting.
    QList<AudioSource> sources;
    for (const MediaItem &item : order)
        sources.append(sourceFor(item, false));
    m_playerItems = order;
    auto t = settle(loadCounted(std::move(sources), index, positionMs));
    const Settled<bool> loaded = co_await t;
    // Overtaken or interrupted, the result is false; overtaken and failed, the error is passed on.
    // Neither case touches the published queue.
    if (loaded.ok() && (!loaded.value() || !load))
        co_return false;
    if (!loaded.ok() && !load)
        std::rethrow_exception(loaded.error());
    // Also when its current item failed to open: the order is the player's all the same.
    queue.add(order);
    PlaybackState s = playbackState.value();
    s.shuffleMode = mode;
    playbackState.add(std::move(s));
    updateCurrent(false);
    if (!loaded.ok()) {
        // When the original order was being restored, it is in place despite the failure, and the
        // exception skips the clearing in setShuffleMode, so it is done here. After a failed
        // shuffle the saved order stays, to undo the shuffle later.
        if (mode != AudioServiceShuffleMode::all)
            m_savedQueue.clear();
        std::rethrow_exception(loaded.error());
    }
    co_return true;
}

QCoro::Task<> MyAudioHandler::setNewPlaylist(QList<MediaItem> items, int index)
{
    // The cache setting is asked for at each new list, so a change takes effect with the next list
    // and not in the one playing.
    auto set = cachingOn() ? setQueueItemsWithCache(std::move(items), index) : setQueueItems(std::move(items), index);
    co_await set;
}

QCoro::Task<> MyAudioHandler::setNewPlaylist2(QList<MediaItem> items, int index, QString time)
{
    auto set = cachingOn() ? setQueueItemsWithCache2(std::move(items), index, std::move(time))
                           : setQueueItems2(std::move(items), index, std::move(time));
    co_await set;
}

QCoro::Task<> MyAudioHandler::setQueueItems(QList<MediaItem> items, int index)
{
    auto t = loadList(std::move(items), index, 0, false);
    co_await t;
}

QCoro::Task<> MyAudioHandler::setQueueItemsWithCache(QList<MediaItem> items, int index)
{
    auto t = loadList(std::move(items), index, 0, true);
    co_await t;
}

QCoro::Task<> MyAudioHandler::setQueueItems2(QList<MediaItem> items, int index, QString time)
{
    // Parsed before loadList is called, so a bad time throws while the old list is still
    // untouched.
    const qint64 seconds = parseWholeSeconds(time);
    auto t = loadList(std::move(items), index, seconds * 1000, false);
    co_await t;
}

QCoro::Task<> MyAudioHandler::setQueueItemsWithCache2(QList<MediaItem> items, int index, QString time)
{
    const qint64 seconds = parseWholeSeconds(time);
    auto t = loadList(std::move(items), index, seconds * 1000, true);
    co_await t;
}

QCoro::Task<> MyAudioHandler::play()
{
    auto t = m_player->play();
    co_await t;
}

QCoro::Task<> MyAudioHandler::playOn()
{
    auto t = m_player->playOn();
    co_await t;
}

QCoro::Task<> MyAudioHandler::pause()
{
    m_player->pause();
    co_return;
}

QCoro::Task<> MyAudioHandler::seek(qint64 positionUs)
{
    // Whole milliseconds only: 1,234,567 µs seeks to 1,234 ms.
    m_player->seek(positionUs / 1000);
    co_return;
}

QCoro::Task<> MyAudioHandler::skipToNext()
{
    m_player->skipToNext();
    co_return;
}

QCoro::Task<> MyAudioHandler::skipToPrevious()
{
    m_player->skipToPrevious();
    co_return;
}

QCoro::Task<> MyAudioHandler::stop()
{
    // The player stops first; if that throws, the base handler's stop is not reached.
    auto t = m_player->stop();
    co_await t;
    auto base = BaseAudioHandler::stop();
    co_await base;
}

QCoro::Task<> MyAudioHandler::setRepeatMode(AudioServiceRepeatMode mode)
{
    switch (mode) {
    case AudioServiceRepeatMode::none: m_player->setLoopMode(AudioPlayer::LoopMode::Off); break;
    case AudioServiceRepeatMode::one: m_player->setLoopMode(AudioPlayer::LoopMode::One); break;
    case AudioServiceRepeatMode::all:
    // The player has no group mode, so group loops the whole list.
    case AudioServiceRepeatMode::group: m_player->setLoopMode(AudioPlayer::LoopMode::All); break;
    }
    // No signal connected in the constructor is specific to the loop mode, so the new mode is
    // published by hand.
    publishState();
    co_return;
}

// Mode all shuffles; any other mode, group included, restores the saved order.
QCoro::Task<> MyAudioHandler::setShuffleMode(AudioServiceShuffleMode mode)
{
    if (mode == AudioServiceShuffleMode::all) {
        const QList<MediaItem> q = queue.value();
        if (q.isEmpty())
            co_return;
        int a = -1;
        if (const auto &cur = mediaItem.value())
            a = indexOfItem(q, cur->id);
        // Without a current item found in the queue, the player's index stands in, held to the
        // last entry; with no index either, it is 0.
        if (a < 0)
            a = qMin(m_player->currentIndex().value_or(0), int(q.size()) - 1);
        const qint64 positionMs = m_player->positionMs();
        m_savedQueue = q;
        QList<MediaItem> shuffled = q;
        // The current item keeps its place and the others are shuffled around it. With A B C D and
        // C playing, a is 2: taking C out leaves A B D, which may become D A B, and putting C back
        // at 2 gives D A C B. As id and index are unchanged, updateCurrent sees no move.
        const MediaItem kept = shuffled.takeAt(a);
        static std::mt19937 rng{std::random_device{}()};
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        shuffled.insert(a, kept);
        auto t = reorder(std::move(shuffled), a, positionMs, AudioServiceShuffleMode::all);
        co_await t;
        co_return;
    }

    const std::optional<MediaItem> cur = mediaItem.value();
    // An empty m_savedQueue means that no shuffle is there to undo.
    if (!cur || m_savedQueue.isEmpty())
        co_return;
    const qint64 positionMs = m_player->positionMs();
    const QList<MediaItem> saved = m_savedQueue;
    // A current item that is not in the saved order gives -1, which becomes the first entry.
    const int i = qMax(0, indexOfItem(saved, cur->id));
    auto t = reorder(saved, i, positionMs, AudioServiceShuffleMode::none);
    const bool restored = co_await t;
    // When reorder gives false, a newer load is in charge of m_savedQueue and may have filled it
    // again, so it is left alone.
    if (restored)
        m_savedQueue.clear();
}

// Relies on loadList having published the queue despite the failure; with an empty queue
// updateCurrent would return without publishing.
void MyAudioHandler::keepFailedCurrent()
{
    updateCurrent(true);
}

QCoro::Task<> MyAudioHandler::clearCache()
{
    auto cleared = m_cache->clear();
    co_await cleared;
}

// Every action name does the same: it disposes of the player. The base handler's stop runs
// detached, so this returns without waiting for it. PageManager::dispose ends playback this way.
QCoro::Task<> MyAudioHandler::customAction(QString name, QVariantMap extras)
{
    Q_UNUSED(name);
    Q_UNUSED(extras);
    m_player->dispose();
    runDetached("stop after dispose", [this]() { return BaseAudioHandler::stop(); });
    co_return;
}

QCoro::Task<MyAudioHandler *> initAudioService()
{
    AudioServiceConfig config;
    config.androidResumeOnClick = true;
    config.androidNotificationChannelId = QStringLiteral("orvella.audio");
    config.androidNotificationChannelName = QStringLiteral("Orvella");
    config.androidNotificationIcon = QStringLiteral("mipmap/ic_launcher");
    config.androidShowNotificationBadge = false;
    config.androidNotificationClickStartsActivity = true;
    config.androidNotificationOngoing = false;
    config.androidStopForegroundOnPause = false;
    config.fastForwardIntervalS = 10;
    config.rewindIntervalS = 10;
    config.preloadArtwork = false;
    MyAudioHandler *handler = AudioService::init<MyAudioHandler>([] { return new MyAudioHandler(); }, config);
    co_return handler;
}

} // namespace orv
