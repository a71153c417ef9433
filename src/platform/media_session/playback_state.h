/*
 * Holds the playback state a handler publishes, with the clock that dates it. A reader works out
 * the present position from the update position, the update time and the speed, so while a state
 * runs its position and time must belong to the same moment.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace orv {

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
    // Read anew for each default-built state; a copy keeps the time of its source until it is set
    // again.
    qint64 updateTimeMs = monotonicMs();
    AudioServiceRepeatMode repeatMode = AudioServiceRepeatMode::none;
    AudioServiceShuffleMode shuffleMode = AudioServiceShuffleMode::none;
    std::optional<int> queueIndex;
};

} // namespace orv
