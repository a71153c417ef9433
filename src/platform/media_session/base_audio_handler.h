#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/media_session/media_item.h"
#include "platform/media_session/playback_state.h"
#include "platform/media_session/published_value.h"

namespace orv {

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
    virtual QCoro::Task<> seek(qint64 positionUs)
    {
        Q_UNUSED(positionUs);
        co_return;
    }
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

} // namespace orv
