/*
 * Starts the hymn tab with translation and downloads on; an item without category or number leaves
 * the shown text in place.
 */
#include "view/play/hymn/play_hymn_lyric_state.h"

namespace orv {

PlayHymnLyricState::PlayHymnLyricState(QObject *parent)
    : LyricPageState({.translation = true,
                      .download = true,
                      .printDownloadErrors = false,
                      .loadEmptyItem = false,
                      .followStoredFiles = false},
                     parent)
{
    start();
}

} // namespace orv
