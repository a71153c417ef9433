#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/audio_source.h"
#include "platform/audio/mpv_client.h"
#include "platform/audio/player_exception.h"
#include "platform/audio/player_interrupted_exception.h"

namespace orv {

// The audio player: a list of sources with the current index, loop modes, the skip rule,
// advancing at the end of an item, and feeds of what it does, over the libmpv client. Audio only. All calls
// and all signals are on the GUI thread; libmpv's events are drained there on its wakeup.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    enum class ProcessingState { Idle, Loading, Buffering, Ready, Completed };
    Q_ENUM(ProcessingState)
    enum class LoopMode { Off, One, All };
    Q_ENUM(LoopMode)

    // Options of the back end; applied when the handle is created.
    using Options = MpvClient::Options;

    explicit AudioPlayer(QObject *parent = nullptr);
    explicit AudioPlayer(const Options &options, QObject *parent = nullptr);
    ~AudioPlayer() override;

    // Replaces the list and moves to `index` at `positionMs`; ends when the item is loaded and
    // positioned. Does not change whether the player plays. An empty list stops and ends at
    // once. Throws PlayerInterruptedException when a newer load took over, PlayerException when
    // the item cannot be opened.
    QCoro::Task<> load(QList<AudioSource> sources, int index = 0, qint64 positionMs = 0);
    // Ends once the back end accepted the start (reloads the current item after a stop).
    QCoro::Task<> play();
    // Starts playing where the item at the current index could not be opened (its load
    // failed): the list moves on from it as from an item that fails while playing, by the
    // loop mode, without opening it again. Otherwise the same as play().
    QCoro::Task<> playOn();
    void pause();
    void seek(qint64 positionMs);
    void skipToNext();
    void skipToPrevious();
    // Releases the decoder; keeps the list, the index and the position.
    QCoro::Task<> stop();
    // Ends the player for good; later calls do nothing.
    void dispose();
    void setLoopMode(LoopMode mode);

    ProcessingState processingState() const { return m_state; }
    std::optional<int> currentIndex() const;
    bool playing() const { return m_playing; }
    const QList<AudioSource> &sequence() const { return m_sources; }
    std::optional<qint64> durationMs() const { return m_durationMs; }
    qint64 positionMs() const;
    qint64 bufferedPositionMs() const { return m_bufferedMs; }
    double speed() const { return m_speed; }
    LoopMode loopMode() const { return m_loop; }
    bool isDisposed() const { return !m_client.isValid(); }

    // Resolves a caching source's address to the address the back end opens (the local cache
    // file or the loopback relay). Unset: caching sources play like plain ones.
    void setCachingResolver(std::function<QUrl(const QUrl &)> resolver) { m_resolver = std::move(resolver); }

    // Whether an address may be opened at all: http and https, and files.
    static bool isPlayableAddress(const QUrl &url);

signals:
    // Processing state or current index changed (a playback event).
    void playbackEventChanged();
    void playingChanged(bool playing);
    // The list, the current index or the loop mode changed.
    void sequenceStateChanged();
    // Only changed values; absent while unknown.
    void durationChanged(std::optional<qint64> durationMs);
    void positionChanged(qint64 positionMs);
    void bufferedPositionChanged(qint64 positionMs);
    void speedChanged(double speed);
    void positionDiscontinuity();
    // The item at index could not be opened or broke off; the player has stopped playing it
    // and, if it was playing, moved on to the next item its loop mode allows.
    void itemFailed(int index, const QString &error);

private:
    void onFileLoaded();
    void onPlaybackRestarted();
    void onFileEnded(qint64 entryId, MpvClient::EndReason reason, const QString &error);
    void onTimePos(double seconds);
    void handleEndOfItem();
    // The last item has played to its end with nothing to follow.
    void completeList();
    // The current entry's duration; while the tail of the item before still plays, kept for
    // when the entry's item becomes the current one.
    void takeDuration(qint64 ms);
    void handleFailedItem(const QString &error);
    // Moves on from the failed current item and plays; false when the list has nothing left
    // to try (its end with loop off, or every item failed in a row).
    bool moveOnFromFailed();
    // The item that follows the current one when it ends, by the loop mode; none at the end.
    std::optional<int> followingIndex() const;
    // Hands libmpv the following item as its next entry, so that it is opened ahead of time.
    void prefetchFollowing();
    void forgetPrefetched();
    // The prefetched entry has taken over in libmpv while the output still plays the end of
    // the current item: makes the next item the current one (once that end has played, or
    // when a command or an event of the next entry needs it now). dropTail forgets it
    // instead, for a list or item opened anew.
    void finishTail(bool prefetch = true);
    void dropTail();
    // The next entry's time while the tail plays: the current item's position from it, and
    // finishTail once the next item sounds.
    void followTail(double seconds);
    void openCurrent(qint64 positionMs);
    void moveTo(int index);
    void setState(ProcessingState state);
    void setDuration(std::optional<qint64> durationMs);
    void setPlayingFlag(bool playing);
    void applyPause();
    void applyLoop();
    enum class Outcome { Done, Interrupted, Failed };
    void settleLoad(Outcome outcome, const QString &message = {});

    MpvClient m_client;
    std::function<QUrl(const QUrl &)> m_resolver;
    QList<AudioSource> m_sources;
    int m_index = -1;
    bool m_playing = false;
    LoopMode m_loop = LoopMode::Off;
    ProcessingState m_state = ProcessingState::Idle;
    std::optional<qint64> m_durationMs;
    qint64 m_positionMs = 0;
    qint64 m_bufferedMs = 0;
    double m_speed = 1.0;
    // The back-end entry of the current item.
    qint64 m_openedEntryId = -1;
    qint64 m_startedEntryId = -1;
    // The entry handed to libmpv after the current one, and the list index it plays.
    bool m_prefetch = true;
    qint64 m_nextEntryId = -1;
    int m_nextIndex = -1;
    // Set while libmpv plays the next entry but the output still sounds the end of the
    // current item: the index it moves to, the current item's end, the next one's duration.
    std::optional<int> m_tailNext;
    qint64 m_tailEndMs = 0;
    std::optional<qint64> m_tailNextDurationMs;
    // The next entry's time has been seen below zero (its count towards sounding began), and
    // the last time told of.
    bool m_tailCounting = false;
    std::optional<double> m_tailSeconds;
    // Reads libmpv's time where the next entry should start to sound.
    QTimer m_tailLook;
    static constexpr int kTailLookMs = 20;
    // Items that failed one after another while playing; a list that fails throughout stops.
    int m_failedInARow = 0;
    bool m_fileLoaded = false;
    // The item at the current index failed to open and nothing was opened since.
    bool m_currentFailed = false;
    // After a seek or an open the observed time position may be stale until playback restarts.
    bool m_positionHeld = false;
    // Where a seek or an open that settled while paused put the item: libmpv's time reads
    // below it until the sound runs on from it.
    std::optional<qint64> m_pausedTargetMs;
    // libmpv tells of its time only when it next fills the output, about a tenth of a second
    // after a resume of a loaded item: its clock is read each frame meanwhile, until it moves.
    // A time told of after such a read may be older than the read: below it, it is passed by.
    QTimer m_clockRead;
    int m_clockReadsLeft = 0;
    std::optional<qint64> m_clockReadMs;
    static constexpr int kClockReadMs = 16;
    static constexpr int kClockReads = 12;
    void readClockAfterResume();
    void stopClockRead();
    // The most an output holds ahead of what sounds (the null output 0.2 s): a time further
    // short of the place after a seek means libmpv could not get there.
    static constexpr qint64 kOutputHoldsMs = 1000;
    std::optional<qint64> m_pendingSeekMs;
    // The last item's data ran out and nothing follows, but the output still sounds its end:
    // the list is completed once libmpv is idle, that end played.
    bool m_endDraining = false;
    struct LoadWait;
    std::shared_ptr<LoadWait> m_pendingLoad;
};

} // namespace orv
