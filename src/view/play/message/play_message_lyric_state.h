#pragma once

#include "view/play/widgets/lyric_page_state.h"

namespace orv {

// The transcript tab of the message player: the cached transcript at once, then a fresh
// download; failures say why on the debug output.
class PlayMessageLyricState : public orv::LyricPageState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayMessageLyricState(QObject *parent = nullptr);
};

} // namespace orv
