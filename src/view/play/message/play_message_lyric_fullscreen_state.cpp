/*
 * Starts the message page in full screen with downloads off, relying on the cache's stored signal
 * to reread a file that another page has fetched.
 */
#include "view/play/message/play_message_lyric_fullscreen_state.h"

namespace orv {

PlayMessageLyricFullscreenState::PlayMessageLyricFullscreenState(QObject *parent)
    : LyricFullscreenState({.translation = false,
                            .download = false,
                            .printDownloadErrors = false,
                            .loadEmptyItem = false,
                            .followStoredFiles = true},
                           true, parent)
{
    loadSettings();
    start();
}

} // namespace orv
