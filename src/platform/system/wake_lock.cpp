#include "platform/system/wake_lock.h"

#include <QLoggingCategory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcWakeLock, "orvella.wakelock", QtWarningMsg)

namespace orv {

namespace {
int g_holders = 0;

void switchSystem(bool on)
{
#ifdef Q_OS_WIN
    // Continuous: the request stays until it is replaced by the plain ES_CONTINUOUS below.
    const EXECUTION_STATE flags = on ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS;
    if (SetThreadExecutionState(flags) == 0)
        qCWarning(lcWakeLock) << "SetThreadExecutionState failed";
#else
    // Desktop Linux keeps no screen lock for us; the counter alone is the state here.
    qCDebug(lcWakeLock) << "screen wake lock" << (on ? "on" : "off");
#endif
}
} // namespace

void WakeLock::acquire()
{
    if (g_holders++ == 0)
        switchSystem(true);
}

void WakeLock::release()
{
    if (g_holders <= 0) {
        qCWarning(lcWakeLock) << "wake lock released more often than taken";
        return;
    }
    if (--g_holders == 0)
        switchSystem(false);
}

int WakeLock::holders()
{
    return g_holders;
}

} // namespace orv
