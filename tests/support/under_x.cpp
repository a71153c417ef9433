#include "under_x.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orv::test {

void ensureXDisplay(int argc, char **argv)
{
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Once only: inside xvfb-run a display is set, so a second missing one is a fault.
        if (qEnvironmentVariableIsSet("ORVELLA_UNDER_XVFB")) {
            std::fprintf(stderr, "FAIL: no X display even inside xvfb-run\n");
            std::exit(1);
        }
        qputenv("ORVELLA_UNDER_XVFB", "1");
        std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                                 const_cast<char *>("-screen 0 1280x800x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp(args.front(), args.data());
        std::perror("FAIL: xvfb-run (package xvfb) could not be started");
        std::exit(1);
    }
    // The real renderer, whatever the test environment asks for (offscreen by default).
    qputenv("QT_QPA_PLATFORM", "xcb");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

} // namespace orv::test
