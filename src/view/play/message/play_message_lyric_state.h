#pragma once

#include "view/play/widgets/lyric_fullscreen_state.h"
#include "view/play/widgets/lyric_page_state.h"

namespace orv {

// The transcript tab of the message player: the cached transcript at once, then a fresh
// download; failures say why on the debug output.
class PlayMessageLyricState : public LyricPageState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayMessageLyricState(QObject *parent = nullptr);
};

// The message page over the whole window: reads what the tab stores and never downloads;
// shows a fresh file as soon as the tab has stored it.
class PlayMessageLyricFullscreenState : public LyricFullscreenState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayMessageLyricFullscreenState(QObject *parent = nullptr);
};

} // namespace orv
