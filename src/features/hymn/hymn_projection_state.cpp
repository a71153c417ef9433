/*
 * Holds the lyric and a text size whose changes all pass through one clamp.
 */
#include "features/hymn/hymn_projection_state.h"

#include <algorithm>

#include "platform/views/notify.h"

namespace orv {

void HymnProjectionState::setLyric(const QString &lyric)
{
    orv::assignNotify(this, m_lyric, lyric, &HymnProjectionState::lyricChanged);
}

QString HymnProjectionState::shownText() const
{
    return m_lyric.isEmpty() ? QStringLiteral("暂无歌词文本") : m_lyric;
}

void HymnProjectionState::increase()
{
    setSize(m_size + kStep);
}

void HymnProjectionState::decrease()
{
    setSize(m_size - kStep);
}

void HymnProjectionState::setSize(double size)
{
    // Four steps down from 36 give 20; the fifth would give 16 and stops at 18, from where a step
    // up gives 22.
    orv::assignNotify(this, m_size, std::clamp(size, kMin, kMax), &HymnProjectionState::textSizeChanged);
}

} // namespace orv
