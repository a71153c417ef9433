#include "platform/views/release_velocity.h"

#include <algorithm>

namespace orv {

ReleaseVelocity::ReleaseVelocity(QObject *parent) : QObject(parent)
{
    m_timer.start();
}

void ReleaseVelocity::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 ReleaseVelocity::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

void ReleaseVelocity::dropOld(qint64 at)
{
    // Keep one sample at or before the window's start, so the window's movement is measured
    // from where the pointer was when it opened.
    while (m_samples.size() > 1 && m_samples.at(1).at <= at - kWindowMs)
        m_samples.removeFirst();
}

void ReleaseVelocity::start(qreal position)
{
    m_samples.clear();
    m_samples.append({now(), position});
}

void ReleaseVelocity::move(qreal position)
{
    const qint64 at = now();
    m_samples.append({at, position});
    dropOld(at);
}

qreal ReleaseVelocity::release()
{
    if (m_samples.isEmpty())
        return 0;
    const qint64 at = now();
    dropOld(at);
    const Sample first = m_samples.first();
    const Sample last = m_samples.last();
    // Where the pointer was when the window opened: the first sample if it lies inside the
    // window, else the position it held from then on (the pointer does not move between samples).
    qint64 from = first.at;
    qreal fromPosition = first.position;
    if (from < at - kWindowMs) {
        from = at - kWindowMs;
        if (m_samples.size() > 1) {
            const Sample next = m_samples.at(1);
            // Between two samples the pointer moved evenly.
            const qreal share = next.at > first.at ? qreal(from - first.at) / qreal(next.at - first.at) : 1.0;
            fromPosition = first.position + (next.position - first.position) * share;
        }
    }
    // A movement within the same millisecond as the release counts as one millisecond's.
    const qint64 span = std::max<qint64>(at - from, 1);
    m_samples.clear();
    return (last.position - fromPosition) * 1000.0 / qreal(span);
}

} // namespace orv
