#include "platform/chat/question_glide.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/views/notify.h"

namespace orv {

namespace {

constexpr qreal kNone = std::numeric_limits<qreal>::quiet_NaN();

// Half a pixel: what a list's layout moves less than is no move.
bool same(qreal a, qreal b)
{
    return std::abs(a - b) < 0.5;
}

} // namespace

QuestionGlide::QuestionGlide(QObject *parent) : QObject(parent) {}

void QuestionGlide::setDuration(int ms)
{
    assignNotify(this, m_duration, std::max(0, ms), &QuestionGlide::durationChanged);
}

void QuestionGlide::setSettleFrames(int frames)
{
    assignNotify(this, m_settleFrames, std::max(1, frames), &QuestionGlide::settleFramesChanged);
}

qreal QuestionGlide::eased(qreal progress)
{
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    return curve.valueForProgress(std::clamp<qreal>(progress, 0, 1));
}

void QuestionGlide::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    const bool wasActive = active();
    const bool wasGliding = gliding();
    m_phase = phase;
    if (wasGliding != gliding())
        emit glidingChanged();
    if (wasActive != active())
        emit activeChanged();
}

void QuestionGlide::start(qreal from)
{
    m_from = from;
    m_elapsed = 0;
    m_stillFrames = 0;
    setPhase(Phase::Gliding);
}

void QuestionGlide::stop()
{
    setPhase(Phase::Idle);
}

qreal QuestionGlide::step(qreal frameMs, qreal rowY, qreal minY, qreal maxY)
{
    if (m_phase == Phase::Idle)
        return kNone;
    if (m_phase == Phase::Holding)
        return holdStep(rowY, minY, maxY);

    m_elapsed += std::max<qreal>(0, frameMs);
    const qreal progress = m_duration > 0 ? std::min<qreal>(1, m_elapsed / m_duration) : 1;
    const qreal end = std::max(minY, maxY);
    // A row the list has not made yet lies towards its end, where new questions are added;
    // the aim moves onto the row once it is made.
    const qreal target = std::isnan(rowY) ? end : std::clamp(rowY, minY, end);
    const qreal y = m_from + (target - m_from) * eased(progress);
    if (progress >= 1) {
        m_offset = std::isnan(rowY) ? kNone : rowY - y;
        m_lastRowY = rowY;
        m_lastMinY = minY;
        m_lastMaxY = maxY;
        m_stillFrames = 0;
        setPhase(Phase::Holding);
    }
    return y;
}

qreal QuestionGlide::holdStep(qreal rowY, qreal minY, qreal maxY)
{
    if (std::isnan(rowY)) {
        // The caller has the list make the row; a list that never does is left alone.
        if (++m_stillFrames >= m_settleFrames)
            setPhase(Phase::Idle);
        m_lastRowY = kNone;
        return kNone;
    }
    const qreal end = std::max(minY, maxY);
    if (std::isnan(m_offset))
        m_offset = rowY - std::clamp(rowY, minY, end);
    const bool still = same(rowY, m_lastRowY) && same(minY, m_lastMinY) && same(maxY, m_lastMaxY);
    m_stillFrames = still ? m_stillFrames + 1 : 0;
    m_lastRowY = rowY;
    m_lastMinY = minY;
    m_lastMaxY = maxY;
    const qreal y = std::clamp(rowY - m_offset, minY, end);
    if (m_stillFrames >= m_settleFrames)
        setPhase(Phase::Idle);
    return y;
}

} // namespace orv
