/*
 * Times how long guarded content has existed: the constructor and restart() stamp the opening
 * time, and allowsBack() measures from it on a clock shared by the whole process.
 */
#include "widget/modal_pop_guard.h"

#include <QElapsedTimer>

namespace orv {

namespace {
ModalPopGuard::Clock &clockRef()
{
    static ModalPopGuard::Clock clock;
    return clock;
}

qint64 guardClockMs()
{
    // Started by the first call, so only differences between readings carry meaning.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

ModalPopGuard::ModalPopGuard(QObject *parent) : QObject(parent), m_openedAt(now()) {}

void ModalPopGuard::setClock(Clock clock)
{
    clockRef() = std::move(clock);
}

qint64 ModalPopGuard::now()
{
    const Clock &c = clockRef();
    return c ? c() : guardClockMs();
}

void ModalPopGuard::restart()
{
    m_openedAt = now();
}

bool ModalPopGuard::allowsBack() const
{
    return now() - m_openedAt > kGuardMs;
}

} // namespace orv
