#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>

#include "platform/audio/audio_player.h"
#include "platform/media_session/media_session.h"
#include "platform/async/stale_result.h"

namespace orv {

class AudioCache;

// The playback engine: owns the one audio player, turns lists of audio items into player
// sources (plain or caching), shuffles by reordering its own queue, and publishes the playback
// state, the queue and the current item. Only PageManager calls it.
class MyAudioHandler : public orv::BaseAudioHandler
{
    Q_OBJECT
public:
    explicit MyAudioHandler(QObject *parent = nullptr);
    // The audio output comes from AppOptions unless the options name one.
    explicit MyAudioHandler(AudioPlayer::Options options, QObject *parent = nullptr);
    ~MyAudioHandler() override;

    QCoro::Task<> play() override;
    // Plays on from a current item whose load failed: the list moves on from it by the repeat
    // rule, as from an item reached by advancing that fails (AudioPlayer::playOn).
    QCoro::Task<> playOn();
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionUs) override;
    QCoro::Task<> skipToNext() override;
    QCoro::Task<> skipToPrevious() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> setRepeatMode(AudioServiceRepeatMode mode) override;
    QCoro::Task<> setShuffleMode(AudioServiceShuffleMode mode) override;
    QCoro::Task<> customAction(QString name, QVariantMap extras) override;

    QCoro::Task<> setNewPlaylist(QList<MediaItem> items, int index);
    // `time`: whole seconds in decimal; anything else fails.
    QCoro::Task<> setNewPlaylist2(QList<MediaItem> items, int index, QString time);
    QCoro::Task<> setQueueItems(QList<MediaItem> items, int index);
    QCoro::Task<> setQueueItemsWithCache(QList<MediaItem> items, int index);
    QCoro::Task<> setQueueItems2(QList<MediaItem> items, int index, QString time);
    QCoro::Task<> setQueueItemsWithCache2(QList<MediaItem> items, int index, QString time);
    // Empties the audio cache folder (and nothing else).
    QCoro::Task<> clearCache();
    // After a list load whose item failed to open: that item is published as the current one
    // all the same (a restored list shows it, to be opened when it is started).
    void keepFailedCurrent();

    AudioPlayer *player() const { return m_player.get(); }
    AudioCache *cache() const { return m_cache.get(); }
    const QList<AudioSource> &audioSources() const { return m_audioSources; }
    const QList<MediaItem> &savedQueue() const { return m_savedQueue; }

signals:
    // An item of the queue could not be played (the player went on by its loop mode).
    void itemFailed(const orv::MediaItem &item, const QString &error);

private:
    QCoro::Task<> loadList(QList<MediaItem> items, int index, qint64 positionMs, bool caching);
    // Hands the player `sources`; false when a newer load took over, other failures thrown.
    QCoro::Task<bool> loadCounted(QList<AudioSource> sources, int index, qint64 positionMs);
    // Plays `order` (plain sources) at `index` and `positionMs` and publishes it as the queue
    // with `mode`; false when a newer load took over first.
    QCoro::Task<bool> reorder(QList<MediaItem> order, int index, qint64 positionMs, AudioServiceShuffleMode mode);
    AudioSource sourceFor(const MediaItem &item, bool caching) const;
    void publishState();
    void mirrorQueue();
    void followPosition(qint64 positionMs);
    void updateCurrent(bool force);

    std::unique_ptr<AudioCache> m_cache;
    std::unique_ptr<AudioPlayer> m_player;
    QList<AudioSource> m_audioSources;
    QList<MediaItem> m_savedQueue;
    // The items behind the player's current sources, in the player's order.
    QList<MediaItem> m_playerItems;
    int m_loadsInFlight = 0;
    // List loads and shuffles: one that finds a newer one begun ends.
    StaleGuard m_loads{this};
    std::optional<int> m_currentIndex;
};

// Builds the process's playback handler through the media session (once).
QCoro::Task<MyAudioHandler *> initAudioService();

} // namespace orv
