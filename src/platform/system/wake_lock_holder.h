#pragma once

#include "platform/system/wake_lock.h"

namespace orv {

// One hold for the lifetime of the object.
class WakeLockHolder
{
public:
    WakeLockHolder() { WakeLock::acquire(); }
    ~WakeLockHolder() { WakeLock::release(); }
    WakeLockHolder(const WakeLockHolder &) = delete;
    WakeLockHolder &operator=(const WakeLockHolder &) = delete;
};

} // namespace orv
