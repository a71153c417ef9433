/*
 * Hands free heap memory back to the system under glibc; elsewhere it does nothing.
 */
#include "platform/memory_release.h"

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

} // namespace orv
