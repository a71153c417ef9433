/*
 * Stops by publishing a copy of the last state, made idle and stamped with the current time.
 */
#include "platform/media_session/base_audio_handler.h"

namespace orv {

QCoro::Task<> BaseAudioHandler::stop()
{
    PlaybackState s = playbackState.value();
    s.processingState = AudioProcessingState::idle;
    s.updateTimeMs = monotonicMs();
    playbackState.add(s);
    co_return;
}

} // namespace orv
