/*
 * Sets up the hymn page to read and download lyric and translation; an item without category or
 * number loads too and ends in the placeholder.
 */
#include "view/play/hymn/play_hymn_lyric_fullscreen_state.h"

namespace orv {

PlayHymnLyricFullscreenState::PlayHymnLyricFullscreenState(QObject *parent)
    : LyricFullscreenState({.translation = true,
                            .download = true,
                            .printDownloadErrors = false,
                            .loadEmptyItem = true,
                            .followStoredFiles = false},
                           false, parent)
{
    loadSettings();
    start();
}

} // namespace orv
