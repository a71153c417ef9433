#pragma once

#include "view/play/widgets/lyric_fullscreen_state.h"

namespace orv {

// The hymn page over the whole window: loads (and downloads) like the tab whenever the current
// item changes; the window stays as it is.
class PlayHymnLyricFullscreenState : public orv::LyricFullscreenState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayHymnLyricFullscreenState(QObject *parent = nullptr);
};

} // namespace orv
