/*
 * Starts the transcript tab without translation, so a newly loaded item has just its main file
 * read, downloaded and read again.
 */
#include "view/play/message/play_message_lyric_state.h"

namespace orv {

PlayMessageLyricState::PlayMessageLyricState(QObject *parent)
    : LyricPageState({.translation = false,
                      .download = true,
                      .printDownloadErrors = true,
                      .loadEmptyItem = false,
                      .followStoredFiles = false},
                     parent)
{
    start();
}

} // namespace orv
