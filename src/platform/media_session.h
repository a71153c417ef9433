#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

// A subscription to a published value; cancelling it (or destroying it) drops every delivery
// not yet made.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::unique_ptr<QObject> context) : m_context(std::move(context)) {}
    void cancel() { m_context.reset(); }
    bool isActive() const { return m_context != nullptr; }

private:
    std::unique_ptr<QObject> m_context;
};

// A value with subscribers. The current value is replaced at once; each subscriber gets the
// current value when it subscribes and every later one, each on a later turn of the event loop
// and in the order published.
template <typename T>
class PublishedValue
{
public:
    explicit PublishedValue(T initial = T{}) : m_value(std::move(initial)) {}

    const T &value() const { return m_value; }

    void add(T value)
    {
        m_value = std::move(value);
        m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                           [](const Sub &s) { return s.context.isNull(); }),
                            m_subscribers.end());
        for (const Sub &s : m_subscribers)
            deliver(s, m_value);
    }

    Subscription subscribe(std::function<void(const T &)> listener)
    {
        auto context = std::make_unique<QObject>();
        Sub s{QPointer<QObject>(context.get()), std::make_shared<std::function<void(const T &)>>(std::move(listener))};
        m_subscribers.push_back(s);
        deliver(s, m_value);
        return Subscription(std::move(context));
    }

private:
    struct Sub
    {
        QPointer<QObject> context;
        std::shared_ptr<std::function<void(const T &)>> listener;
    };

    static void deliver(const Sub &s, const T &value)
    {
        QMetaObject::invokeMethod(
            s.context.data(), [fn = s.listener, value] { (*fn)(value); }, Qt::QueuedConnection);
    }

    T m_value;
    std::vector<Sub> m_subscribers;
};

// The media-session item of the playing queue. Two items are the same item when their ids are.
struct MediaItem
{
    QString id;
    QString title;
    QString album;
    QString artist;
    std::optional<QUrl> artUri;
    std::optional<qint64> durationUs;
    QVariantMap extras;

    bool sameItem(const MediaItem &other) const { return id == other.id; }
    MediaItem withDuration(std::optional<qint64> d) const
    {
        MediaItem copy = *this;
        copy.durationUs = d;
        return copy;
    }
    // The form screens read: id, title, album, artist, artUri (text), duration (ms, absent
    // while unknown) and the extras' entries at the top level as well as under "extras".
    QVariantMap toVariantMap() const;
};

enum class AudioProcessingState { idle, loading, buffering, ready, completed };
enum class AudioServiceRepeatMode { none, one, all, group };
enum class AudioServiceShuffleMode { none, all, group };
enum class MediaAction { skipToPrevious, play, pause, stop, skipToNext, seek };

struct MediaControl
{
    MediaAction action;
    QString label;
    bool operator==(const MediaControl &) const = default;
};

// Monotonic milliseconds, the clock of the playback state's update time.
qint64 monotonicMs();

struct PlaybackState
{
    AudioProcessingState processingState = AudioProcessingState::idle;
    bool playing = false;
    QList<MediaControl> controls;
    QList<MediaAction> systemActions;
    QList<int> androidCompactActionIndices;
    qint64 updatePositionUs = 0;
    qint64 bufferedPositionUs = 0;
    double speed = 1.0;
    qint64 updateTimeMs = monotonicMs();
    AudioServiceRepeatMode repeatMode = AudioServiceRepeatMode::none;
    AudioServiceShuffleMode shuffleMode = AudioServiceShuffleMode::none;
    std::optional<int> queueIndex;
};

// The configuration handed to the media session once. Without a native session here nothing
// reads it beyond keeping it.
struct AudioServiceConfig
{
    bool androidResumeOnClick = true;
    QString androidNotificationChannelId;
    QString androidNotificationChannelName;
    QString androidNotificationIcon;
    bool androidShowNotificationBadge = false;
    bool androidNotificationClickStartsActivity = true;
    bool androidNotificationOngoing = false;
    bool androidStopForegroundOnPause = false;
    int fastForwardIntervalS = 10;
    int rewindIntervalS = 10;
    bool preloadArtwork = false;
};

// The media-session base handler: the three published values and the commands a session may
// send. There is no native session on this platform, so only the application itself watches.
class BaseAudioHandler : public QObject
{
    Q_OBJECT
public:
    explicit BaseAudioHandler(QObject *parent = nullptr) : QObject(parent) {}

    PublishedValue<PlaybackState> playbackState;
    PublishedValue<QList<MediaItem>> queue;
    PublishedValue<std::optional<MediaItem>> mediaItem;

    virtual QCoro::Task<> play() { co_return; }
    virtual QCoro::Task<> pause() { co_return; }
    virtual QCoro::Task<> seek(qint64 positionUs) { Q_UNUSED(positionUs); co_return; }
    virtual QCoro::Task<> skipToNext() { co_return; }
    virtual QCoro::Task<> skipToPrevious() { co_return; }
    virtual QCoro::Task<> setRepeatMode(AudioServiceRepeatMode) { co_return; }
    virtual QCoro::Task<> setShuffleMode(AudioServiceShuffleMode) { co_return; }
    virtual QCoro::Task<> customAction(QString name, QVariantMap extras)
    {
        Q_UNUSED(name);
        Q_UNUSED(extras);
        co_return;
    }
    // The base stop: publishes the idle state.
    virtual QCoro::Task<> stop();
};

// The media session itself: builds the handler once, keeps the configuration and watches what
// the handler publishes. Without a native session nothing is shown anywhere; the one effect is
// that the cover of each newly current item is fetched into the image cache (web addresses
// only), so it shows at once and offline.
class AudioService
{
public:
    template <typename H>
    static H *init(std::function<H *()> builder, const AudioServiceConfig &config)
    {
        s_config = config;
        H *handler = builder();
        s_handler = handler;
        watch(handler);
        return handler;
    }
    // Starts watching a handler's published values, for as long as the handler lives.
    static void watch(BaseAudioHandler *handler);
    static BaseAudioHandler *handler() { return s_handler; }
    static const AudioServiceConfig &config() { return s_config; }

private:
    static inline BaseAudioHandler *s_handler = nullptr;
    static inline AudioServiceConfig s_config;
};

// The position of the playing item, computed from the last published playback state and
// emitted when it changes: while playing and ready it runs on from the state's update position
// at the state's speed; otherwise it is the update position. It is computed on each published
// state and on a tick of the current item's duration / 800, kept within 16..200 ms (16 while
// the duration is unknown), restarted with each current item; the tick runs only while the
// state runs.
class PositionFeed : public QObject
{
    Q_OBJECT
public:
    explicit PositionFeed(BaseAudioHandler *handler, QObject *parent = nullptr);
    ~PositionFeed() override;

    void start();
    void stop();
    qint64 lastPositionUs() const { return m_last; }
    int tickIntervalMs() const { return m_timer.interval(); }
    // Whether a state's position runs on by itself (playing and ready).
    static bool running(const PlaybackState &s);

signals:
    void positionChanged(qint64 positionUs);

private:
    void compute();
    void followState();

    QPointer<BaseAudioHandler> m_handler;
    Subscription m_state;
    Subscription m_item;
    PlaybackState m_lastState;
    QTimer m_timer;
    qint64 m_last = -1;
};

} // namespace orv
