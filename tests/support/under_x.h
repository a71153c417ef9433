#pragma once

namespace orv::test {

// For the programs that must see the hardware renderer's pixels: with an X display this
// selects the xcb platform and returns; with none it runs the program again inside a virtual
// X server (xvfb-run, 1280 x 800 x 24) and does not return: the process exits with the inner
// run's status. Call first thing in main, before the application object exists.
void ensureXDisplay(int argc, char **argv);

} // namespace orv::test
