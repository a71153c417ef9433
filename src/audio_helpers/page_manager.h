#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "audio_helpers/media_item_map.h"
#include "platform/media_session/media_session.h"

namespace orv {

class MyAudioHandler;

// Playback position, buffered position and duration of the current item (microseconds in C++,
// milliseconds to QML). The total is zero until the duration is known.
struct ProgressBarState
{
    Q_GADGET
    Q_PROPERTY(double current READ currentMs CONSTANT)
    Q_PROPERTY(double buffered READ bufferedMs CONSTANT)
    Q_PROPERTY(double total READ totalMs CONSTANT)
    QML_VALUE_TYPE(progressBarState)
public:
    qint64 current = 0;
    qint64 buffered = 0;
    qint64 total = 0;

    double currentMs() const { return double(current) / 1000.0; }
    double bufferedMs() const { return double(buffered) / 1000.0; }
    double totalMs() const { return double(total) / 1000.0; }
    bool operator==(const ProgressBarState &) const = default;
};

// The hub every screen watches: it turns what the playback handler publishes into properties
// and takes every command. It also keeps the records (play history, listened mark, saved
// position). One per process, from getIt(); the application starts it with init() and ends it
// with dispose() when it quits, so no view that is rebuilt can end it.
//
// Properties for QML (NOTIFY fires only when the value changes; a newly published current item
// or queue always counts as a change):
//   currentSong       map   the current audio item ({} when none): id, title, album, artist,
//                           artUri, duration (ms, absent while unknown), the extras' keys
//                           (url, number, book, category, license, hymnPic, lyric1, lyric2,
//                           playlist; absent ones missing) and "extras" holding them again
//   hasCurrentSong    bool
//   processingState   enum  PageManager.Idle / Loading / Buffering / Ready / Completed
//   queue             list  of maps shaped like currentSong
//   progress          value progressBarState { current, buffered, total } in ms
//   repeatState       enum  PageManager.Off / RepeatSong / RepeatPlaylist
//   repeatStateText   text  "RepeatState.off" / ".repeatSong" / ".repeatPlaylist"
//   isFirstSong       bool  true disables Previous
//   isLastSong        bool  true disables Next
//   playButtonState   enum  PageManager.Paused / Playing / LoadingButton
//   shuffleEnabled    bool
//   isPlaying         bool
// Commands: play, pause, seek(ms), next, previous, repeat, noRepeat, shuffle, noShuffle,
// stopPlayback, loadPlaylist(items, index) (no start), clearAssetCacheAsync, and
// playList(items, index): a tap on a list row (debounced start).
class PageManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap currentSong READ currentSong NOTIFY currentSongChanged)
    Q_PROPERTY(bool hasCurrentSong READ hasCurrentSong NOTIFY currentSongChanged)
    Q_PROPERTY(ProcessingState processingState READ processingState NOTIFY processingStateChanged)
    Q_PROPERTY(QVariantList queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(orv::ProgressBarState progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(RepeatState repeatState READ repeatState NOTIFY repeatStateChanged)
    Q_PROPERTY(QString repeatStateText READ repeatStateText NOTIFY repeatStateChanged)
    Q_PROPERTY(bool isFirstSong READ isFirstSong NOTIFY isFirstSongChanged)
    Q_PROPERTY(bool isLastSong READ isLastSong NOTIFY isLastSongChanged)
    Q_PROPERTY(ButtonState playButtonState READ playButtonState NOTIFY playButtonStateChanged)
    Q_PROPERTY(bool shuffleEnabled READ shuffleEnabled NOTIFY shuffleEnabledChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
public:
    enum class RepeatState { Off, RepeatSong, RepeatPlaylist };
    Q_ENUM(RepeatState)
    enum class ButtonState { Paused, Playing, LoadingButton };
    Q_ENUM(ButtonState)
    enum class ProcessingState { Idle, Loading, Buffering, Ready, Completed };
    Q_ENUM(ProcessingState)

    // Only the registry builds the hub; QML reaches that one through create(). (With a default
    // constructor the QML engine would build a second, idle hub of its own.)
    struct RegistryToken
    {
        explicit RegistryToken() = default;
    };
    explicit PageManager(RegistryToken);
    ~PageManager() override;

    static PageManager *create(QQmlEngine *, QJSEngine *);

    // Opens the six subscriptions; once.
    void init();
    // Cancels them and tells the handler to release the player.
    void dispose();

    // The audio item built from a PlaybackItem map.
    static MediaItem _mapToMediaItem(const QVariantMap &item);
    static QString repeatStateText(RepeatState s);
    static RepeatState repeatStateFromText(const QString &text);

    // Values (C++ side).
    const std::optional<MediaItem> &currentSongItem() const { return m_current; }
    const QList<MediaItem> &queueItems() const { return m_queue; }
    QVariantMap currentSong() const { return m_current ? mediaItemToMap(*m_current) : QVariantMap(); }
    bool hasCurrentSong() const { return m_current.has_value(); }
    ProcessingState processingState() const { return m_processingState; }
    QVariantList queue() const;
    ProgressBarState progress() const { return m_progress; }
    RepeatState repeatState() const { return m_repeat; }
    QString repeatStateText() const { return repeatStateText(m_repeat); }
    bool isFirstSong() const { return m_isFirst; }
    bool isLastSong() const { return m_isLast; }
    ButtonState playButtonState() const { return m_button; }
    bool shuffleEnabled() const { return m_shuffle; }
    bool isPlaying() const { return m_playing; }
    MyAudioHandler *audioHandler() const { return m_handler; }

    // Commands started without waiting (also the callbacks of buttons, bars and lyric views).
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seek(double positionMs);
    void seekUs(qint64 positionUs);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void repeat();
    Q_INVOKABLE void noRepeat();
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void noShuffle();
    Q_INVOKABLE void stopPlayback();
    Q_INVOKABLE void loadPlaylist(const QVariantList &items, int index);
    Q_INVOKABLE void clearAssetCacheAsync();
    // A tap on a list row: starts `items` at `index` 500 ms after the last tap.
    Q_INVOKABLE void playList(const QVariantList &items, int index);

    // Commands whose completion callers wait for.
    QCoro::Task<> playAS();
    // playAS for a list whose load failed at its first item: plays on from the next one.
    QCoro::Task<> playOnAS();
    QCoro::Task<> setShuffleMode(AudioServiceShuffleMode mode);
    QCoro::Task<> stop();
    QCoro::Task<> stopToStart();
    QCoro::Task<> loadPlaylistAndSet(QVariantList items, int index);
    // Loads a restored list paused at its item and second; an item that cannot be opened now
    // leaves the list there all the same (shown ready and paused) for Play to open it.
    QCoro::Task<> loadPlaylistStart(QVariantList items, int index, QString time);
    QCoro::Task<> clearAssetCache();
    // Sets the repeat state shown and the player's loop mode together (the restore uses it).
    void setRepeatState(RepeatState state);

    int lastHandledSecond() const { return m_lastHandledSecond; }

signals:
    void currentSongChanged();
    void processingStateChanged();
    void queueChanged();
    void progressChanged();
    void repeatStateChanged();
    void isFirstSongChanged();
    void isLastSongChanged();
    void playButtonStateChanged();
    void shuffleEnabledChanged();
    void isPlayingChanged();
    // An item could not be played; the title is for the notice the app shows.
    void playbackFailed(const QString &title);
    // The hub changed the stored records of an item by itself (the automatic listened mark).
    void recordsChanged();

private:
    void onQueue(const QList<MediaItem> &q);
    void onPlaybackState(const PlaybackState &s);
    void onPosition(qint64 positionUs);
    void onBuffered(const PlaybackState &s);
    void onDuration(const std::optional<MediaItem> &item);
    void onCurrentItem(const std::optional<MediaItem> &item);
    void applySkipButtonRule();
    // Replaces the saved playBack row with the current item at that second (nothing without a
    // current item, nor while a restored list keeps the position it was saved at).
    void savePlayingState(int second);
    void savePlayingStateNow();
    void setCurrent(std::optional<MediaItem> item);
    void setProgress(const ProgressBarState &p);
    void setFirst(bool v);
    void setLast(bool v);
    void setButton(ButtonState b);
    void setPlaying(bool v);
    void setShuffleFlag(bool v);
    void setRepeatFlag(RepeatState r);
    QCoro::Task<> handlerRepeatMode(RepeatState r);

    MyAudioHandler *m_handler = nullptr;
    std::optional<MediaItem> m_current;
    ProcessingState m_processingState = ProcessingState::Idle;
    QList<MediaItem> m_queue;
    ProgressBarState m_progress;
    RepeatState m_repeat = RepeatState::Off;
    bool m_isFirst = true;
    ButtonState m_button = ButtonState::Paused;
    bool m_isLast = true;
    bool m_shuffle = false;
    bool m_playing = false;
    std::vector<Subscription> m_subscriptions;
    int m_lastHandledSecond = -1;
    // Set while a restored list waits for the user's first start: its saved position stays.
    bool m_keepSavedPosition = false;
    // Set while a restored list whose item could not be opened (no network at start, a stream
    // that failed, an item without an address) waits for the user: the handler has nothing open
    // and says idle, but the list stands at its item and second, shown as ready and paused,
    // and Play opens it then. Over once an item has opened, the list is started or replaced.
    bool m_restoredUnopened = false;
    bool m_disposed = false;
};

// QML's `PageManager` singleton: the registry's hub. Registered through this wrapper because
// Qt 6.4 builds a singleton with a public default constructor itself rather than asking its
// create(), which gave QML a second hub that nothing ever fed.
struct PageManagerForeign
{
    Q_GADGET
    QML_FOREIGN(orv::PageManager)
    QML_NAMED_ELEMENT(PageManager)
    QML_SINGLETON
public:
    static PageManager *create(QQmlEngine *engine, QJSEngine *js) { return PageManager::create(engine, js); }
};

} // namespace orv
