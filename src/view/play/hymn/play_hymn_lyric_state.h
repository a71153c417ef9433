#pragma once

#include "view/play/widgets/lyric_fullscreen_state.h"
#include "view/play/widgets/lyric_page_state.h"

namespace orv {

// The lyric tab of the hymn player: lyric and translation from the cache, then fresh
// downloads of both; download failures pass silently and keep what is shown.
class PlayHymnLyricState : public LyricPageState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayHymnLyricState(QObject *parent = nullptr);
};

// The hymn page over the whole window: loads (and downloads) like the tab whenever the current
// item changes; the window stays as it is.
class PlayHymnLyricFullscreenState : public LyricFullscreenState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayHymnLyricFullscreenState(QObject *parent = nullptr);
};

} // namespace orv
