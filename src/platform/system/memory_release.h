#pragma once

#include <QCoroTask>

namespace orv {

// Hands the heap's free pages back to the system. After a reply of many megabytes has been
// parsed and freed, glibc keeps most of the freed memory in its arenas for reuse, so the process
// stays at its peak size for good; this gives it back. Costs a walk over the heap (milliseconds
// for a large one): call it once, off the GUI thread, after a large reply is done with. Does
// nothing where the allocator has no such call (Windows, macOS, musl).
void returnFreedMemory();
// The same on the thread pool, awaited from the GUI thread.
QCoro::Task<> returnFreedMemoryOffThread();

} // namespace orv
