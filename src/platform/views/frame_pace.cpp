/*
 * Spaces deliveries with a single-shot timer and an elapsed clock that delivered() restarts.
 */
#include "platform/views/frame_pace.h"

#include <algorithm>

namespace orv {

FramePace::FramePace(std::function<void()> onFrame)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, std::move(onFrame));
}

void FramePace::waitForFrame()
{
    // A delivery 5 ms ago leaves an 11 ms wait; past 16 ms the clamp gives 0.
    if (!m_timer.isActive())
        m_timer.start(int(std::max<qint64>(0, kFrameMs - sinceDelivery())));
}

void FramePace::delivered()
{
    m_timer.stop();
    m_sinceDelivery.start();
}

} // namespace orv
