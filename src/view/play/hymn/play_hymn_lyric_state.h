#pragma once

#include "view/play/widgets/lyric_page_state.h"

namespace orv {

// The lyric tab of the hymn player: lyric and translation from the cache, then fresh
// downloads of both; download failures pass silently and keep what is shown.
class PlayHymnLyricState : public orv::LyricPageState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlayHymnLyricState(QObject *parent = nullptr);
};

} // namespace orv
