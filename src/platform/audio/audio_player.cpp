#include "platform/audio/audio_player.h"

#include <QCoreApplication>
#include <cmath>
#include <coroutine>

namespace orv {

namespace {

qint64 secondsToMs(double s)
{
    return qint64(s * 1000.0 + 0.5);
}

// libmpv's time-pos runs below zero while the output's latency is still ahead of the first
// sample (right after an open or a seek); for the list that is the item's start.
qint64 positionFromSeconds(double s)
{
    return qMax<qint64>(0, secondsToMs(s));
}

} // namespace

// The wait of one load: settled once, resumed on a later turn of the event loop.
struct AudioPlayer::LoadWait
{
    bool settled = false;
    Outcome outcome = Outcome::Done;
    QString message;
    std::coroutine_handle<> waiter;
};

namespace {
struct LoadAwaiter
{
    std::shared_ptr<void> keep;
    bool *settled;
    std::coroutine_handle<> *slot;
    bool await_ready() const noexcept { return *settled; }
    void await_suspend(std::coroutine_handle<> h) noexcept { *slot = h; }
    void await_resume() const noexcept {}
};
} // namespace

AudioPlayer::AudioPlayer(QObject *parent) : AudioPlayer(Options{}, parent) {}

AudioPlayer::AudioPlayer(const Options &options, QObject *parent)
    : QObject(parent), m_client(options), m_prefetch(options.prefetch)
{
    connect(&m_client, &MpvClient::fileStarted, this, [this](qint64 entryId) { m_startedEntryId = entryId; });
    connect(&m_client, &MpvClient::fileLoaded, this, &AudioPlayer::onFileLoaded);
    m_tailLook.setSingleShot(true);
    m_tailLook.setTimerType(Qt::PreciseTimer);
    connect(&m_tailLook, &QTimer::timeout, this, [this] {
        if (!m_tailNext)
            return;
        // The time last told of has reached zero and no newer one came: the next item sounds.
        // Not opened yet when the current item should have played out: the next one is
        // current from here on, loading.
        const std::optional<double> seconds = m_fileLoaded ? m_client.doubleProperty("time-pos") : std::nullopt;
        if (!seconds || (m_tailCounting && *seconds == m_tailSeconds))
            finishTail();
        else
            followTail(*seconds);
    });
    connect(&m_client, &MpvClient::playbackRestarted, this, &AudioPlayer::onPlaybackRestarted);
    connect(&m_client, &MpvClient::fileEnded, this, &AudioPlayer::onFileEnded);
    connect(&m_client, &MpvClient::timePosChanged, this, [this](double seconds) {
        if (m_clockReadMs && !m_tailNext) {
            if (positionFromSeconds(seconds) < *m_clockReadMs)
                return;
            m_clockReadMs.reset();
        }
        onTimePos(seconds);
    });
    m_clockRead.setTimerType(Qt::PreciseTimer);
    m_clockRead.setInterval(kClockReadMs);
    connect(&m_clockRead, &QTimer::timeout, this, [this] {
        if (--m_clockReadsLeft <= 0)
            m_clockRead.stop();
        if (!m_playing || !m_fileLoaded || m_tailNext || m_positionHeld || m_state != ProcessingState::Ready) {
            m_clockRead.stop();
            return;
        }
        const qint64 from = m_positionMs;
        // The time of the sound itself: libmpv's time-pos moves only as it fills the output.
        if (const std::optional<double> seconds = m_client.doubleProperty("audio-pts"))
            onTimePos(*seconds);
        if (m_positionMs != from) {
            m_clockRead.stop();
            m_clockReadMs = m_positionMs;
        }
    });
    connect(&m_client, &MpvClient::durationChanged, this, [this](double seconds) {
        if (!m_fileLoaded && m_startedEntryId != m_openedEntryId)
            return;
        if (m_tailNext && m_startedEntryId != m_openedEntryId)
            return;
        takeDuration(secondsToMs(seconds));
    });
    connect(&m_client, &MpvClient::cacheTimeChanged, this, [this](std::optional<double> seconds) {
        const qint64 ms = seconds ? secondsToMs(*seconds) : 0;
        if (ms != m_bufferedMs) {
            m_bufferedMs = ms;
            emit bufferedPositionChanged(ms);
        }
    });
    connect(&m_client, &MpvClient::speedChanged, this, [this](double speed) {
        m_speed = speed;
        emit speedChanged(m_speed);
    });
    connect(&m_client, &MpvClient::idleChanged, this, [this](bool idle) {
        if (!idle)
            return;
        if (std::exchange(m_endDraining, false)) {
            completeList();
        } else if (m_tailNext && m_startedEntryId != m_openedEntryId) {
            // libmpv went idle instead of going on to the entry handed to it ahead: it was
            // handed over as the item before ended, too late. The item is opened instead.
            finishTail(false);
            openCurrent(0);
        }
    });
    connect(&m_client, &MpvClient::pausedForCacheChanged, this, [this](bool waiting) {
        if (!m_fileLoaded)
            return;
        if (waiting && m_state == ProcessingState::Ready)
            setState(ProcessingState::Buffering);
        else if (!waiting && m_state == ProcessingState::Buffering)
            setState(ProcessingState::Ready);
    });
}

AudioPlayer::~AudioPlayer()
{
    // Whoever listens may already be gone (or be going with us): a player that goes says nothing.
    blockSignals(true);
    dispose();
}

bool AudioPlayer::isPlayableAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && !url.toLocalFile().isEmpty();
    return false;
}

void AudioPlayer::onFileLoaded()
{
    if (m_startedEntryId == m_openedEntryId && m_openedEntryId >= 0) {
        m_fileLoaded = true;
        m_failedInARow = 0;
        // Read, not waited for: libmpv tells of a change only, and an entry as long as the one
        // before it (gone on to without a stop in between) changes nothing.
        if (const std::optional<double> seconds = m_client.doubleProperty("duration"))
            takeDuration(secondsToMs(*seconds));
        prefetchFollowing();
    }
}

void AudioPlayer::takeDuration(qint64 ms)
{
    if (m_tailNext) {
        // The next entry's: it is the item's once the tail of the current one has played.
        m_tailNextDurationMs = ms;
        return;
    }
    setDuration(ms);
}

std::optional<int> AudioPlayer::followingIndex() const
{
    const int n = int(m_sources.size());
    if (m_index < 0 || m_index >= n)
        return std::nullopt;
    if (m_loop == LoopMode::One)
        return m_index;
    if (m_index + 1 < n)
        return m_index + 1;
    if (m_loop == LoopMode::All)
        return 0;
    return std::nullopt;
}

void AudioPlayer::prefetchFollowing()
{
    if (!m_prefetch || !m_fileLoaded || !m_client.isValid() || m_tailNext)
        return;
    const std::optional<int> next = followingIndex();
    if (m_nextEntryId >= 0 && next && *next == m_nextIndex)
        return;
    forgetPrefetched();
    if (!next)
        return;
    const AudioSource &source = m_sources[*next];
    const QUrl address = source.caching && m_resolver ? m_resolver(source.url) : source.url;
    if (!isPlayableAddress(address))
        return; // refused when it becomes current
    QString error;
    const auto entry =
        m_client.loadFile(address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded),
                          std::nullopt, &error, true);
    if (entry && *entry >= 0) {
        m_nextEntryId = *entry;
        m_nextIndex = *next;
    }
}

void AudioPlayer::forgetPrefetched()
{
    // Leaves libmpv only the current entry (also the one that just ended once the next began).
    m_client.command({QStringLiteral("playlist-clear")});
    m_nextEntryId = -1;
    m_nextIndex = -1;
}

void AudioPlayer::onPlaybackRestarted()
{
    if (!m_fileLoaded || m_startedEntryId != m_openedEntryId)
        return;
    if (m_pendingSeekMs) {
        const qint64 target = *m_pendingSeekMs;
        m_pendingSeekMs.reset();
        seek(target);
        return;
    }
    if (m_positionHeld) {
        if (const auto pos = m_client.doubleProperty("time-pos")) {
            const qint64 ms = positionFromSeconds(*pos);
            if (!m_playing && ms < m_positionMs && m_positionMs - ms <= kOutputHoldsMs) {
                // Paused once the output has played, libmpv counts what the output already
                // holds of the new place as not yet sounded: its time reads that much short of
                // the place, from which the sound runs on once it plays.
                m_pausedTargetMs = m_positionMs;
            } else {
                m_positionMs = ms;
                emit positionChanged(m_positionMs);
            }
        }
    }
    m_positionHeld = false;
    if (m_state != ProcessingState::Completed)
        setState(ProcessingState::Ready);
    if (m_pendingLoad)
        settleLoad(Outcome::Done);
}

void AudioPlayer::onFileEnded(qint64 entryId, MpvClient::EndReason reason, const QString &error)
{
    if (entryId != m_openedEntryId)
        return;
    // Whatever ends is the next entry's, which is the current item from here on. It ended
    // before it told of any position of its own (a short item, a loaded machine): an entry
    // handed to libmpv now would come after it had already gone idle, and so never play; the
    // end of the item below opens the following one instead.
    finishTail(false);
    if (reason == MpvClient::EndReason::Error) {
        qCWarning(lcAudioPlayer) << "cannot play item" << m_index << error;
        handleFailedItem(error);
    } else if (reason == MpvClient::EndReason::Eof) {
        m_openedEntryId = -1;
        m_fileLoaded = false;
        handleEndOfItem();
    }
}

void AudioPlayer::followTail(double seconds)
{
    // The next entry's time runs below zero by what the output still holds of the current
    // item, which plays on to its end meanwhile. Its first report, before the output has
    // taken any of it, reads 0 without being so: only a time past zero, or zero after the
    // count below it, means the next item sounds. libmpv moves that time on only now and
    // then (every tenth of a second or so), so the next item is made current where the time
    // last told of reaches zero, unless a newer one came meanwhile.
    if (seconds < 0 || (seconds == 0 && !m_tailCounting)) {
        m_tailSeconds = seconds;
        if (seconds < 0) {
            m_tailCounting = true;
            const qint64 ms = qBound(m_positionMs, m_tailEndMs + qint64(seconds * 1000.0), m_tailEndMs);
            if (ms != m_positionMs) {
                m_positionMs = ms;
                emit positionChanged(ms);
            }
        }
        if (m_playing) {
            const double left = seconds < 0 ? -seconds * 1000.0 / qMax(0.01, m_speed) : kTailLookMs;
            m_tailLook.start(qMax(1, int(std::ceil(left))));
        }
        return;
    }
    finishTail();
}

void AudioPlayer::onTimePos(double seconds)
{
    if (m_tailNext) {
        if (!m_fileLoaded)
            return;
        followTail(seconds);
        if (m_tailNext)
            return;
    }
    if (m_positionHeld || !m_fileLoaded || m_state == ProcessingState::Completed)
        return;
    const qint64 ms = positionFromSeconds(seconds);
    if (m_pausedTargetMs) {
        // Short of the place, or still paused: not where the sound is.
        if (!m_playing || ms < *m_pausedTargetMs)
            return;
        m_pausedTargetMs.reset();
    }
    if (ms != m_positionMs) {
        m_positionMs = ms;
        emit positionChanged(ms);
    }
}

void AudioPlayer::handleFailedItem(const QString &error)
{
    // libmpv would go on to a prefetched entry by itself; the next item is chosen here.
    m_client.command({QStringLiteral("stop")});
    m_nextEntryId = -1;
    m_nextIndex = -1;
    m_openedEntryId = -1;
    m_fileLoaded = false;
    m_positionHeld = false;
    const bool wasPlaying = m_playing;
    // Nothing sounds: the failed item is not shown as playing, not even for a moment.
    setPlayingFlag(false);
    setState(ProcessingState::Idle);
    m_currentFailed = true;
    const int failed = m_index;
    if (m_pendingLoad) {
        settleLoad(Outcome::Failed, error);
        emit itemFailed(failed, error);
        return;
    }
    emit itemFailed(failed, error);
    if (wasPlaying)
        moveOnFromFailed();
}

bool AudioPlayer::moveOnFromFailed()
{
    if (++m_failedInARow >= m_sources.size())
        return false;
    // A failed item is not repeated: with loop one or all the list goes on (wrapping), with
    // loop off it stops after its last item.
    const int n = int(m_sources.size());
    int next = -1;
    if (m_index + 1 < n)
        next = m_index + 1;
    else if (m_loop != LoopMode::Off && n > 1)
        next = 0;
    if (next < 0)
        return false;
    setPlayingFlag(true);
    moveTo(next);
    return true;
}

void AudioPlayer::handleEndOfItem()
{
    if (m_index < 0 || m_sources.isEmpty() || m_state == ProcessingState::Completed)
        return;
    const std::optional<int> following = followingIndex();
    if (m_nextEntryId >= 0 && following && *following == m_nextIndex) {
        // libmpv goes on to the prefetched entry by itself, its audio queued behind what the
        // output still holds of this item: this item stays the current one until that has
        // played (finishTail), so its position runs to its end and the next starts at zero.
        m_openedEntryId = std::exchange(m_nextEntryId, -1);
        m_nextIndex = -1;
        m_fileLoaded = false;
        m_pendingSeekMs.reset();
        m_positionHeld = false;
        m_tailNext = *following;
        m_tailNextDurationMs.reset();
        m_tailEndMs = m_durationMs.value_or(m_positionMs);
        m_tailCounting = false;
        m_tailSeconds = std::nullopt;
        // Looked at where what was left of this item has played, unless the next entry's
        // clock tells of it sooner.
        if (m_playing)
            m_tailLook.start(int(qMax<qint64>(1, qint64(double(m_tailEndMs - m_positionMs) / qMax(0.01, m_speed)))));
        return;
    }
    if (m_loop == LoopMode::One) {
        openCurrent(0);
        return;
    }
    if (m_index + 1 < m_sources.size()) {
        moveTo(m_index + 1);
    } else if (m_loop == LoopMode::All) {
        moveTo(0);
    } else {
        // The end-of-file event comes as the data runs out, while the output still holds the
        // last fraction of a second: opening anything now (the start over that follows a
        // completed list) would cut it off, so the list completes once that has played.
        m_endDraining = true;
    }
}

void AudioPlayer::completeList()
{
    if (m_durationMs && m_positionMs != *m_durationMs) {
        m_positionMs = *m_durationMs;
        emit positionChanged(m_positionMs);
    }
    setState(ProcessingState::Completed);
}

void AudioPlayer::finishTail(bool prefetch)
{
    if (!m_tailNext)
        return;
    const int next = *std::exchange(m_tailNext, std::nullopt);
    const std::optional<qint64> nextDuration = std::exchange(m_tailNextDurationMs, std::nullopt);
    m_tailLook.stop();
    if (m_tailEndMs > m_positionMs) {
        m_positionMs = m_tailEndMs;
        emit positionChanged(m_positionMs);
    }
    const bool sameIndex = next == m_index;
    m_index = next;
    m_positionMs = 0;
    m_positionHeld = false;
    m_pausedTargetMs.reset();
    stopClockRead();
    if (!sameIndex)
        setDuration(nextDuration);
    emit positionChanged(0);
    emit positionDiscontinuity();
    if (!m_fileLoaded)
        setState(ProcessingState::Loading);
    emit playbackEventChanged();
    emit sequenceStateChanged();
    if (prefetch)
        prefetchFollowing();
}

void AudioPlayer::dropTail()
{
    m_tailLook.stop();
    m_tailNext.reset();
    m_tailNextDurationMs.reset();
}

void AudioPlayer::openCurrent(qint64 positionMs)
{
    dropTail();
    m_endDraining = false;
    if (!m_client.isValid() || m_index < 0 || m_index >= m_sources.size())
        return;
    const AudioSource &source = m_sources[m_index];
    const QUrl address = source.caching && m_resolver ? m_resolver(source.url) : source.url;
    m_fileLoaded = false;
    m_pendingSeekMs.reset();
    // A replacing open leaves libmpv no entry after this one.
    m_nextEntryId = -1;
    m_nextIndex = -1;
    m_positionMs = qMax<qint64>(0, positionMs);
    m_positionHeld = true;
    m_pausedTargetMs.reset();
    stopClockRead();
    m_currentFailed = false;
    emit positionChanged(m_positionMs);
    emit positionDiscontinuity();
    if (!isPlayableAddress(address)) {
        // libmpv would open its own schemes (and more) regardless of the protocol list. An
        // item without a playable address (none stored, or another scheme) fails like one
        // that cannot be opened: the notice, and the list goes on from it when it plays.
        m_openedEntryId = -1;
        qCWarning(lcAudioPlayer) << "refused address of item" << m_index;
        handleFailedItem(QStringLiteral("unsupported address"));
        return;
    }
    setState(ProcessingState::Loading);
    applyPause();
    QString error;
    const auto entry =
        m_client.loadFile(address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded),
                          m_positionMs > 0 ? std::optional<double>(m_positionMs / 1000.0) : std::nullopt, &error);
    m_openedEntryId = entry.value_or(-1);
    if (!entry)
        handleFailedItem(error);
}

void AudioPlayer::moveTo(int index)
{
    m_index = index;
    setDuration(std::nullopt);
    openCurrent(0);
    emit playbackEventChanged();
    emit sequenceStateChanged();
}

void AudioPlayer::setState(ProcessingState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit playbackEventChanged();
}

void AudioPlayer::setDuration(std::optional<qint64> durationMs)
{
    if (m_durationMs == durationMs)
        return;
    m_durationMs = durationMs;
    emit durationChanged(durationMs);
}

void AudioPlayer::setPlayingFlag(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

void AudioPlayer::applyPause()
{
    m_client.setProperty("pause", !m_playing);
}

void AudioPlayer::applyLoop()
{
    // Repeats are reopened here at the end of the item (handleEndOfItem), so that every start
    // over is a position discontinuity the feeds see.
    m_client.setProperty("loop-file", QStringLiteral("no"));
}

void AudioPlayer::settleLoad(Outcome outcome, const QString &message)
{
    std::shared_ptr<LoadWait> wait = std::move(m_pendingLoad);
    m_pendingLoad.reset();
    if (!wait || wait->settled)
        return;
    wait->settled = true;
    wait->outcome = outcome;
    wait->message = message;
    if (auto h = std::exchange(wait->waiter, {})) {
        // Resume on a later turn: the waiter must not run inside libmpv's event handling.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
}

std::optional<int> AudioPlayer::currentIndex() const
{
    if (m_index < 0 || m_sources.isEmpty())
        return std::nullopt;
    return m_index;
}

qint64 AudioPlayer::positionMs() const
{
    return m_positionMs;
}

QCoro::Task<> AudioPlayer::load(QList<AudioSource> sources, int index, qint64 positionMs)
{
    if (!m_client.isValid())
        throw PlayerException("the player has been disposed");
    if (m_pendingLoad)
        settleLoad(Outcome::Interrupted);
    dropTail();
    m_sources = std::move(sources);
    m_failedInARow = 0;
    if (m_sources.isEmpty()) {
        m_endDraining = false;
        m_index = -1;
        m_openedEntryId = -1;
        m_nextEntryId = -1;
        m_nextIndex = -1;
        m_fileLoaded = false;
        m_client.command({QStringLiteral("stop")});
        setDuration(std::nullopt);
        setState(ProcessingState::Idle);
        emit sequenceStateChanged();
        emit playbackEventChanged();
        co_return;
    }
    m_index = qBound(0, index, int(m_sources.size()) - 1);
    auto wait = std::make_shared<LoadWait>();
    m_pendingLoad = wait;
    setDuration(std::nullopt);
    if (m_state == ProcessingState::Completed)
        m_state = ProcessingState::Idle;
    openCurrent(positionMs);
    emit sequenceStateChanged();
    emit playbackEventChanged();
    LoadAwaiter settled{wait, &wait->settled, &wait->waiter};
    co_await settled;
    if (wait->outcome == Outcome::Interrupted)
        throw PlayerInterruptedException();
    if (wait->outcome == Outcome::Failed)
        throw PlayerException(wait->message.toStdString());
}

QCoro::Task<> AudioPlayer::play()
{
    if (!m_client.isValid() || m_sources.isEmpty())
        co_return;
    const bool resumed = !m_playing;
    setPlayingFlag(true);
    if (m_state == ProcessingState::Idle && m_index >= 0 && m_openedEntryId < 0) {
        openCurrent(m_positionMs);
        emit playbackEventChanged();
    } else if (m_state == ProcessingState::Completed) {
        seek(0);
    }
    applyPause();
    // The end of the item before runs on again: the next entry's clock is read afresh.
    if (m_tailNext && resumed)
        m_tailLook.start(kTailLookMs);
    else if (resumed)
        readClockAfterResume();
    co_return;
}

void AudioPlayer::readClockAfterResume()
{
    if (!m_fileLoaded || m_positionHeld || m_state != ProcessingState::Ready)
        return; // an open or a seek: libmpv tells of its time as it restarts
    m_clockReadMs.reset();
    m_clockReadsLeft = kClockReads;
    m_clockRead.start();
}

void AudioPlayer::stopClockRead()
{
    m_clockRead.stop();
    m_clockReadMs.reset();
}

QCoro::Task<> AudioPlayer::playOn()
{
    if (!m_client.isValid() || m_sources.isEmpty())
        co_return;
    if (m_currentFailed && m_state == ProcessingState::Idle && m_openedEntryId < 0) {
        if (!moveOnFromFailed())
            setPlayingFlag(false);
        co_return;
    }
    auto started = play();
    co_await started;
}

void AudioPlayer::pause()
{
    setPlayingFlag(false);
    applyPause();
    stopClockRead();
    // The clock stands still; it is read afresh once it runs again.
    m_tailLook.stop();
    m_tailSeconds = std::nullopt;
}

void AudioPlayer::seek(qint64 positionMs)
{
    // The item whose tail is still sounding is gone from libmpv: a seek is the next one's.
    finishTail();
    positionMs = qMax<qint64>(0, positionMs);
    if (!m_client.isValid() || m_index < 0)
        return;
    if (m_state == ProcessingState::Completed || m_endDraining) {
        // The list ran out: open the last item again there.
        openCurrent(positionMs);
        return;
    }
    if (m_openedEntryId < 0) {
        // Stopped: the next start opens the item there.
        m_positionMs = positionMs;
        emit positionChanged(positionMs);
        emit positionDiscontinuity();
        return;
    }
    if (!m_fileLoaded) {
        m_pendingSeekMs = positionMs;
        return;
    }
    m_positionMs = positionMs;
    m_positionHeld = true;
    m_pausedTargetMs.reset();
    stopClockRead();
    m_client.command({QStringLiteral("seek"), positionMs / 1000.0, QStringLiteral("absolute+exact")});
    emit positionChanged(positionMs);
    emit positionDiscontinuity();
}

void AudioPlayer::skipToNext()
{
    const int n = int(m_sources.size());
    if (n == 0 || m_index < 0)
        return;
    if (m_loop == LoopMode::One)
        return seek(0);
    if (m_index + 1 < n)
        moveTo(m_index + 1);
    else if (m_loop == LoopMode::All)
        n == 1 ? seek(0) : moveTo(0);
}

void AudioPlayer::skipToPrevious()
{
    const int n = int(m_sources.size());
    if (n == 0 || m_index < 0)
        return;
    if (m_loop == LoopMode::One)
        return seek(0);
    if (m_index > 0)
        moveTo(m_index - 1);
    else if (m_loop == LoopMode::All)
        n == 1 ? seek(0) : moveTo(n - 1);
}

QCoro::Task<> AudioPlayer::stop()
{
    if (!m_client.isValid())
        co_return;
    if (m_pendingLoad)
        settleLoad(Outcome::Interrupted);
    finishTail();
    m_endDraining = false;
    setPlayingFlag(false);
    m_client.command({QStringLiteral("stop")});
    m_nextEntryId = -1;
    m_nextIndex = -1;
    m_openedEntryId = -1;
    m_fileLoaded = false;
    m_positionHeld = false;
    setState(ProcessingState::Idle);
    co_return;
}

void AudioPlayer::dispose()
{
    if (!m_client.isValid())
        return;
    if (m_pendingLoad)
        settleLoad(Outcome::Interrupted);
    m_client.destroy();
    m_openedEntryId = -1;
    m_fileLoaded = false;
    setPlayingFlag(false);
    setState(ProcessingState::Idle);
}

void AudioPlayer::setLoopMode(LoopMode mode)
{
    if (m_loop == mode)
        return;
    m_loop = mode;
    applyLoop();
    prefetchFollowing(); // the item that follows may be another one now
    emit sequenceStateChanged();
}

} // namespace orv
