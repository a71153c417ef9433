#pragma once

#include <QCoroTask>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct mpv_handle;
struct mpv_event;

Q_DECLARE_LOGGING_CATEGORY(lcAudioPlayer)

namespace orv {

// Thrown into the wait of a load that a newer load (or a dispose) took over.
class PlayerInterruptedException : public std::runtime_error
{
public:
    PlayerInterruptedException() : std::runtime_error("Loading interrupted") {}
};

// A load or an operation the back end refused (unplayable address, failed open, ...).
class PlayerException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One entry of the player's list: what to play, and the caller's tag handed back by the
// sequence feed. A caching source is resolved through the audio cache before it is opened.
struct AudioSource
{
    QUrl url;
    QVariant tag;
    bool caching = false;
};

// The audio player over libmpv: a list of sources with the current index, loop modes, the
// skip rule, advancing at the end of an item, and feeds of what it does. Audio only. All calls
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
    struct Options
    {
        QString audioOutput;  // libmpv's ao; empty: libmpv's own choice
        QString title = QStringLiteral("orvella");
        bool untimed = false; // ao-null-untimed: play as fast as decoding goes (logic tests)
    };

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
    bool isDisposed() const { return m_mpv == nullptr; }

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

private:
    void create(const Options &options);
    void scheduleDrain();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleEndOfItem();
    void openCurrent(qint64 positionMs);
    void moveTo(int index);
    void setState(ProcessingState state);
    void setDuration(std::optional<qint64> durationMs);
    void setPlayingFlag(bool playing);
    void applyPause();
    void applyLoop();
    enum class Outcome { Done, Interrupted, Failed };
    void settleLoad(Outcome outcome, const QString &message = {});
    bool command(const QVariantList &args);
    void setProperty(const char *name, const QVariant &value);

    mpv_handle *m_mpv = nullptr;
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
    bool m_fileLoaded = false;
    // After a seek or an open the observed time position may be stale until playback restarts.
    bool m_positionHeld = false;
    std::atomic<bool> m_drainQueued{false};
    std::optional<qint64> m_pendingSeekMs;
    struct LoadWait;
    std::shared_ptr<LoadWait> m_pendingLoad;
};

} // namespace orv
