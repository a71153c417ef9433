#pragma once

#include <QPointer>
#include <QWindow>

namespace orv {

// The window full-screen switch. The first holder of a window remembers how the window was
// (normal, maximised, already full screen) and switches it to full screen; when the last holder
// lets go the window goes back to exactly that.
class FullscreenHolder
{
public:
    explicit FullscreenHolder(QWindow *window);
    ~FullscreenHolder();
    FullscreenHolder(const FullscreenHolder &) = delete;
    FullscreenHolder &operator=(const FullscreenHolder &) = delete;

    // Lets go now (the destructor then does nothing).
    void release();
    QWindow *window() const { return m_window; }

    // How many holders the window has (tests, diagnostics).
    static int holders(QWindow *window);

private:
    QPointer<QWindow> m_window;
    bool m_held = false;
};

} // namespace orv
