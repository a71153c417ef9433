#pragma once

namespace orv {

// Keeps the screen on while anyone holds it. Holders are counted: the screen may sleep again
// only when the last one lets go, so a page closing over another that still wants the screen
// awake does not switch it off beneath it. GUI thread only.
class WakeLock
{
public:
    static void acquire();
    static void release();
    static int holders();
    static bool isOn() { return holders() > 0; }
};

} // namespace orv
