/*
 * Asks glibc to give free heap pages back, directly or through offThread(); without glibc the call
 * is empty.
 */
#include "platform/system/memory_release.h"

#include "platform/async/off_thread.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

QCoro::Task<> returnFreedMemoryOffThread()
{
    auto done = offThread([] {
        returnFreedMemory();
        return true;
    });
    co_await done;
}

} // namespace orv
