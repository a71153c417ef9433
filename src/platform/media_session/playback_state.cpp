/*
 * Counts milliseconds from the first call, so its values compare only within one run of the
 * process.
 */
#include "platform/media_session/playback_state.h"

#include <QElapsedTimer>

namespace orv {

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace orv
