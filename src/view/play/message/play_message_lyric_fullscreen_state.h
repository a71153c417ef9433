#pragma once

#include "view/play/widgets/lyric_fullscreen_state.h"

namespace orv {

// The message page over the whole window: reads what the tab stores and never downloads;
// shows a fresh file as soon as the tab has stored it.
class PlayMessageLyricFullscreenState : public orv::LyricFullscreenState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayMessageLyricFullscreenState(QObject *parent = nullptr);
};

} // namespace orv
