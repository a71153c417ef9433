/*
 * Stands between the screens and the playback handler. Commands go down to the handler, mostly as
 * detached tasks, and its queue, state, position and current item come back through the
 * subscriptions made in init(), which update the properties and emit their signals. Repeat and
 * shuffle flags are kept here and change before the handler follows. The position is saved along
 * the way for a later restore: m_keepSavedPosition blocks those saves until a restored list is
 * used, and m_restoredUnopened shows a restored item that failed to open as ready.
 */
#include "audio_helpers/page_manager.h"

#include <QPointer>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/player_invoke.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "platform/audio/player_exception.h"
#include "platform/async/run_detached.h"
#include "platform/async/stale_result.h"

namespace orv {

namespace {

PageManager::ProcessingState mapProcessing(AudioProcessingState s)
{
    switch (s) {
    case AudioProcessingState::idle: return PageManager::ProcessingState::Idle;
    case AudioProcessingState::loading: return PageManager::ProcessingState::Loading;
    case AudioProcessingState::buffering: return PageManager::ProcessingState::Buffering;
    case AudioProcessingState::ready: return PageManager::ProcessingState::Ready;
    case AudioProcessingState::completed: return PageManager::ProcessingState::Completed;
    }
    return PageManager::ProcessingState::Idle;
}

// These names are passed to playingTime and, behind "RepeatState.", form repeatStateText.
// repeatStateFromText compares with that longer form, so the names must change in both places
// together.
QString repeatName(PageManager::RepeatState r)
{
    switch (r) {
    case PageManager::RepeatState::Off: return QStringLiteral("off");
    case PageManager::RepeatState::RepeatSong: return QStringLiteral("repeatSong");
    case PageManager::RepeatState::RepeatPlaylist: return QStringLiteral("repeatPlaylist");
    }
    return QStringLiteral("off");
}

std::optional<RecordItem> recordItemOf(const std::optional<MediaItem> &item)
{
    if (!item)
        return std::nullopt;
    return RecordItem::fromExtras(item->id, item->extras);
}

// An entry that is not a map becomes an item with empty fields instead of being skipped, so the
// caller's index still points at the same entry.
QList<MediaItem> mapItems(const QVariantList &items)
{
    QList<MediaItem> out;
    out.reserve(items.size());
    for (const QVariant &v : items)
        out.append(PageManager::_mapToMediaItem(v.toMap()));
    return out;
}

} // namespace

PageManager::PageManager(RegistryToken)
{
    // The handler must be registered before the first request for PageManager, and must be a
    // MyAudioHandler, since the calls below go beyond the base class.
    m_handler = qobject_cast<MyAudioHandler *>(&getIt().get<BaseAudioHandler>());
    if (!m_handler)
        throw std::logic_error("the playback handler is not a MyAudioHandler");
    // Connected here and not in init(), so failures are reported before init() has run too.
    connect(m_handler, &MyAudioHandler::itemFailed, this,
            [this](const MediaItem &item, const QString &) { emit playbackFailed(item.title); });
}

PageManager::~PageManager() = default;

PageManager *PageManager::create(QQmlEngine *, QJSEngine *)
{
    PageManager *pm = &getIt().get<PageManager>();
    // The service registry owns the object. Without this, the QML engine could take ownership of
    // what a singleton factory returns and delete it.
    QJSEngine::setObjectOwnership(pm, QJSEngine::CppOwnership);
    return pm;
}

MediaItem PageManager::_mapToMediaItem(const QVariantMap &item)
{
    return mediaItemFromMap(item);
}

QString PageManager::repeatStateText(RepeatState s)
{
    return QStringLiteral("RepeatState.") + repeatName(s);
}

// Any unknown text, an empty one included, gives RepeatPlaylist.
PageManager::RepeatState PageManager::repeatStateFromText(const QString &text)
{
    if (text == QLatin1String("RepeatState.off"))
        return RepeatState::Off;
    if (text == QLatin1String("RepeatState.repeatSong"))
        return RepeatState::RepeatSong;
    return RepeatState::RepeatPlaylist;
}

QVariantList PageManager::queue() const
{
    QVariantList out;
    out.reserve(m_queue.size());
    for (const MediaItem &m : m_queue)
        out.append(mediaItemToMap(m));
    return out;
}

void PageManager::init()
{
    // A second call would deliver each change twice, and a call after dispose() would revive an
    // object that has let go of its player.
    if (!m_subscriptions.empty() || m_disposed)
        return;
    m_subscriptions.push_back(m_handler->queue.subscribe([this](const QList<MediaItem> &q) { onQueue(q); }));
    m_subscriptions.push_back(
        m_handler->playbackState.subscribe([this](const PlaybackState &s) { onPlaybackState(s); }));
    auto feed = std::make_unique<PositionFeed>(m_handler);
    // Connected before start() so that no early position is missed, and before the move below,
    // which leaves feed empty. The feed then lives in m_subscriptions and ends with the others.
    connect(feed.get(), &PositionFeed::positionChanged, this, &PageManager::onPosition);
    feed->start();
    m_subscriptions.emplace_back(std::move(feed));
    m_subscriptions.push_back(m_handler->playbackState.subscribe([this](const PlaybackState &s) { onBuffered(s); }));
    m_subscriptions.push_back(
        m_handler->mediaItem.subscribe([this](const std::optional<MediaItem> &i) { onDuration(i); }));
    m_subscriptions.push_back(
        m_handler->mediaItem.subscribe([this](const std::optional<MediaItem> &i) { onCurrentItem(i); }));
}

void PageManager::dispose()
{
    if (m_disposed)
        return;
    // Set before anything else: init() refuses to run from here on, and a loadPlaylistStart still
    // waiting sees it when it resumes.
    m_disposed = true;
    for (Subscription &s : m_subscriptions)
        s.cancel();
    m_subscriptions.clear();
    // The task captures the handler and not this, so it does not depend on this object still
    // existing.
    MyAudioHandler *h = m_handler;
    runDetached("release the player", [h]() { return h->customAction(QStringLiteral("dispose"), {}); });
}

void PageManager::onQueue(const QList<MediaItem> &q)
{
    m_queue = q;
    // Each new list starts with an empty queue. Clearing the song here makes the new list's first
    // item count as a move in onCurrentItem, even if its id is that of the old song.
    if (q.isEmpty())
        setCurrent(std::nullopt);
    emit queueChanged();
    applySkipButtonRule();
}

void PageManager::onPlaybackState(const PlaybackState &s)
{
    ProcessingState ps = mapProcessing(s.processingState);
    // Once the player reaches ready or completed, the restored item has been opened and the flag
    // has done its work. Until then an idle player is shown as ready, so that the item looks
    // paused at its place.
    if (ps == ProcessingState::Ready || ps == ProcessingState::Completed)
        m_restoredUnopened = false;
    else if (ps == ProcessingState::Idle && m_restoredUnopened)
        ps = ProcessingState::Ready;
    if (ps != m_processingState) {
        m_processingState = ps;
        emit processingStateChanged();
    }
    // isPlaying keeps its value here, so a stall in mid-song shows the loading button without
    // reporting a pause.
    if (ps == ProcessingState::Loading || ps == ProcessingState::Buffering) {
        setButton(ButtonState::LoadingButton);
    } else if (!s.playing) {
        setButton(ButtonState::Paused);
        setPlaying(false);
    } else if (ps == ProcessingState::Completed) {
        // The last item ended with repeat off: back to its start, paused.
        MyAudioHandler *h = m_handler;
        // The button is not set here: it changes when the pause comes back as a state with playing
        // false.
        runDetached("seek to the start", [h]() { return h->seek(0); });
        runDetached("pause", [h]() { return h->pause(); });
    } else {
        setButton(ButtonState::Playing);
        setPlaying(true);
    }
}

void PageManager::onPosition(qint64 positionUs)
{
    setProgress({positionUs, m_progress.buffered, m_progress.total});
    const int s = int(positionUs / 1000000);
    // Positions arrive more often than once a second; the work below runs once for each new
    // second.
    if (s == m_lastHandledSecond)
        return;
    m_lastHandledSecond = s;
    const int t = int(m_progress.total / 1000000);
    // Marks the item as listened to 15 seconds before its end: with a total of 200 s, at second
    // 185. Items of 15 s or less are not marked, nor are those of unknown length, whose total is
    // 0.
    if (t > 15 && s == t - 15) {
        // Copied now, because the current song may change while noteListen is awaited.
        auto current = recordItemOf(m_current);
        runDetached("noteListen", [current, this, alive = Ticket::whileAlive(this)]() -> QCoro::Task<> {
            auto t = noteListen(current);
            co_await t;
            // This object may be gone once noteListen has finished, so the ticket is asked before
            // emitting.
            if (alive)
                emit recordsChanged(); // the toggles on screen read the mark anew
        });
    }
    // Second 0 is even too, so a start from the beginning is saved at once.
    if (s % 2 == 0)
        savePlayingState(s);
}

void PageManager::savePlayingState(int second)
{
    // After a restore the saved row is the only record of the old position; a write before the
    // user starts the list could replace it.
    if (m_keepSavedPosition || !m_current)
        return;
    // All values are taken now and captured by copy, so the row describes this moment even if the
    // song or the modes change while it is being written.
    auto current = recordItemOf(m_current);
    const QString repeat = repeatName(m_repeat);
    const bool shuffle = m_shuffle;
    const QString time = QString::number(second);
    runDetached("playingTime",
                [time, current, repeat, shuffle]() { return playingTime(time, current, repeat, shuffle); });
}

void PageManager::savePlayingStateNow()
{
    // Asks the player itself, because m_progress holds the last position from the feed, which may
    // still be that of the previous item.
    savePlayingState(int(m_handler->player()->positionMs() / 1000));
}

void PageManager::onBuffered(const PlaybackState &s)
{
    setProgress({m_progress.current, s.bufferedPositionUs, m_progress.total});
}

void PageManager::onDuration(const std::optional<MediaItem> &item)
{
    // An unknown duration counts as 0, which also switches off the listened mark in onPosition.
    setProgress({m_progress.current, m_progress.buffered, item && item->durationUs ? *item->durationUs : 0});
}

void PageManager::onCurrentItem(const std::optional<MediaItem> &item)
{
    // Compared before setCurrent replaces m_current. The handler publishes an item again when its
    // duration becomes known; the id is then the same and no move is seen.
    const bool moved = item && (!m_current || m_current->id != item->id);
    setCurrent(item);
    // The saved row names the new item as soon as there is one (a new list's first item, or
    // the next one reached), not only at its next even second: a quit in between would bring
    // back the item before it, or, for a list just started, nothing at all.
    if (moved)
        savePlayingStateNow();
    if (item) {
        const QVariant category = item->extras.value(ItemKey::category);
        if (category.isValid() && !category.isNull()) {
            const QString c = category.toString();
            const QString n = item->extra(ItemKey::number);
            runDetached("notePlayed", [c, n]() { return notePlayed(c, n); });
        }
    }
    applySkipButtonRule();
}

// Depends on the queue, the current item and the repeat state, so whatever changes one of them
// must call it again.
void PageManager::applySkipButtonRule()
{
    // With either repeat mode on, neither end of the list disables a button.
    if (m_repeat == RepeatState::RepeatSong || m_repeat == RepeatState::RepeatPlaylist) {
        setFirst(false);
        setLast(false);
        return;
    }
    // Read from the handler, because m_current can be cleared separately, as stop() does.
    const QList<MediaItem> &q = m_handler->queue.value();
    const std::optional<MediaItem> &c = m_handler->mediaItem.value();
    if (q.size() < 2 || !c) {
        setFirst(true);
        setLast(true);
        return;
    }
    // In A B C with C playing, isFirst is false and isLast is true.
    setFirst(q.first().id == c->id);
    setLast(q.last().id == c->id);
}

void PageManager::setCurrent(std::optional<MediaItem> item)
{
    // Only none after none is silent. The same song is announced again, as its copy may now carry
    // a duration.
    if (!item && !m_current)
        return;
    m_current = std::move(item);
    emit currentSongChanged();
}

// Callers replace one of the three values and pass the other two back as they are, so each feed
// updates its own part.
void PageManager::setProgress(const ProgressBarState &p)
{
    if (p == m_progress)
        return;
    m_progress = p;
    emit progressChanged();
}

void PageManager::setFirst(bool v)
{
    if (v == m_isFirst)
        return;
    m_isFirst = v;
    emit isFirstSongChanged();
}

void PageManager::setLast(bool v)
{
    if (v == m_isLast)
        return;
    m_isLast = v;
    emit isLastSongChanged();
}

void PageManager::setButton(ButtonState b)
{
    // onPlaybackState runs for every published state, often with nothing new for the button; the
    // check keeps those from emitting a signal.
    if (b == m_button)
        return;
    m_button = b;
    emit playButtonStateChanged();
}

void PageManager::setPlaying(bool v)
{
    if (v == m_playing)
        return;
    m_playing = v;
    emit isPlayingChanged();
}

void PageManager::setShuffleFlag(bool v)
{
    if (v == m_shuffle)
        return;
    m_shuffle = v;
    emit shuffleEnabledChanged();
    // The saved row carries the shuffle flag, so it is written now instead of at the next even
    // second. While a restored list is unused, savePlayingState skips it.
    savePlayingStateNow();
}

void PageManager::setRepeatFlag(RepeatState r)
{
    if (r == m_repeat)
        return;
    m_repeat = r;
    emit repeatStateChanged();
    savePlayingStateNow();
    // The buttons depend on the repeat state as much as on the queue.
    applySkipButtonRule();
}

QCoro::Task<> PageManager::handlerRepeatMode(RepeatState r)
{
    const AudioServiceRepeatMode mode = r == RepeatState::RepeatPlaylist ? AudioServiceRepeatMode::all
                                        : r == RepeatState::RepeatSong   ? AudioServiceRepeatMode::one
                                                                         : AudioServiceRepeatMode::none;
    auto t = m_handler->setRepeatMode(mode);
    co_await t;
}

void PageManager::play()
{
    // Playback is wanted from here on, so position saves resume, and an idle player is no longer
    // shown as ready.
    m_keepSavedPosition = false;
    m_restoredUnopened = false;
    MyAudioHandler *h = m_handler;
    runDetached("play", [h]() { return h->play(); });
}

// Leaves m_keepSavedPosition alone, unlike play, seek, next and previous: pausing does not start a
// restored list, so its saved position must stay.
void PageManager::pause()
{
    MyAudioHandler *h = m_handler;
    runDetached("pause", [h]() { return h->pause(); });
}

void PageManager::seek(double positionMs)
{
    // QML passes milliseconds as a real: 1500.25 becomes 1,500,250 µs.
    seekUs(qint64(positionMs * 1000.0));
}

void PageManager::seekUs(qint64 positionUs)
{
    // Choosing a position replaces the restored one, so it may be saved from now on.
    m_keepSavedPosition = false;
    MyAudioHandler *h = m_handler;
    runDetached("seek", [h, positionUs]() { return h->seek(positionUs); });
}

void PageManager::next()
{
    m_keepSavedPosition = false;
    MyAudioHandler *h = m_handler;
    runDetached("next", [h]() { return h->skipToNext(); });
}

void PageManager::previous()
{
    m_keepSavedPosition = false;
    MyAudioHandler *h = m_handler;
    runDetached("previous", [h]() { return h->skipToPrevious(); });
}

void PageManager::repeat()
{
    // Cycles from off to one song, to the whole list, and back to off.
    const RepeatState next = m_repeat == RepeatState::Off          ? RepeatState::RepeatSong
                             : m_repeat == RepeatState::RepeatSong ? RepeatState::RepeatPlaylist
                                                                   : RepeatState::Off;
    setRepeatState(next);
}

void PageManager::noRepeat()
{
    setRepeatState(RepeatState::Off);
}

void PageManager::setRepeatState(RepeatState state)
{
    // The flag goes first, so the screen, the skip buttons and the saved row follow at once,
    // without waiting for the handler.
    setRepeatFlag(state);
    runDetached("repeat mode", [this, state]() { return handlerRepeatMode(state); });
}

void PageManager::shuffle()
{
    setShuffleFlag(!m_shuffle);
    // Read after the flag has been flipped, so it is the new state that reaches the handler.
    const AudioServiceShuffleMode mode = m_shuffle ? AudioServiceShuffleMode::all : AudioServiceShuffleMode::none;
    MyAudioHandler *h = m_handler;
    runDetached("shuffle", [h, mode]() { return h->setShuffleMode(mode); });
}

void PageManager::noShuffle()
{
    setShuffleFlag(false);
    MyAudioHandler *h = m_handler;
    runDetached("no shuffle", [h]() { return h->setShuffleMode(AudioServiceShuffleMode::none); });
}

void PageManager::stopPlayback()
{
    runDetached("stop", [this]() { return stop(); });
}

void PageManager::loadPlaylist(const QVariantList &items, int index)
{
    runDetached("load a list", [this, items, index]() { return loadPlaylistAndSet(items, index); });
}

void PageManager::clearAssetCacheAsync()
{
    runDetached("clear the audio cache", [this]() { return clearAssetCache(); });
}

void PageManager::playList(const QVariantList &items, int index)
{
    playerPlayProcessDebounce(items, index);
}

// Clears the same flags as play(), but the caller can await it and receives its failure, which
// play() leaves to the detached task.
QCoro::Task<> PageManager::playAS()
{
    m_keepSavedPosition = false;
    m_restoredUnopened = false;
    auto t = m_handler->play();
    co_await t;
}

QCoro::Task<> PageManager::playOnAS()
{
    m_keepSavedPosition = false;
    m_restoredUnopened = false;
    auto t = m_handler->playOn();
    co_await t;
}

QCoro::Task<> PageManager::setShuffleMode(AudioServiceShuffleMode mode)
{
    setShuffleFlag(mode == AudioServiceShuffleMode::all);
    auto t = m_handler->setShuffleMode(mode);
    co_await t;
}

QCoro::Task<> PageManager::stop()
{
    m_restoredUnopened = false;
    auto t = m_handler->stop();
    co_await t;
    // Deleted only after the handler has stopped, since a position still arriving before that
    // could write the row again. Clearing the song then leaves savePlayingState with nothing to
    // save.
    auto d = delPlayingTime();
    co_await d;
    setCurrent(std::nullopt);
}

QCoro::Task<> PageManager::stopToStart()
{
    // The saved row of the old queue stays until the new queue has a current item, which
    // replaces it (onCurrentItem): a quit while the new list is still loading, or a new list
    // that cannot play at all, leaves the old queue to come back at the next start.
    m_restoredUnopened = false;
    setCurrent(std::nullopt);
    co_return;
}

QCoro::Task<> PageManager::loadPlaylistAndSet(QVariantList items, int index)
{
    // Must be cleared before the load: the first item's arrival in onCurrentItem saves the row at
    // once, and the flag would block that.
    m_keepSavedPosition = false;
    m_restoredUnopened = false;
    auto t = m_handler->setNewPlaylist(mapItems(items), index);
    co_await t;
}

QCoro::Task<> PageManager::loadPlaylistStart(QVariantList items, int index, QString time)
{
    // Until the user starts it, the restored list keeps the position it was saved at.
    m_keepSavedPosition = true;
    m_restoredUnopened = false;
    bool opened = true;
    // Only a PlayerException counts as an item that cannot be opened now. Others, such as the one
    // for a time that is not a whole number, pass to the caller.
    try {
        auto t = m_handler->setNewPlaylist2(mapItems(items), index, time);
        co_await t;
    } catch (const PlayerException &) {
        // Its item cannot be opened now (no network at start, a stream that fails, no address):
        // the list stays at that item and second all the same, for Play to open it later.
        opened = false;
    }
    // dispose() may have run while the load was awaited, and the handler must not be asked to
    // publish after that.
    if (opened || m_disposed)
        co_return;
    // Publishes the failed item so that the screen shows it. onCurrentItem sees a move, but
    // m_keepSavedPosition stops the save.
    m_handler->keepFailedCurrent();
    m_restoredUnopened = true;
    // The player may have gone idle before the flag was set, and no further state need follow.
    // Running the last state through again turns that idle into ready.
    onPlaybackState(m_handler->playbackState.value());
}

QCoro::Task<> PageManager::clearAssetCache()
{
    auto t = m_handler->clearCache();
    co_await t;
}

} // namespace orv
