/*
 * Shares one full-screen switch among the holders of a window through a hash keyed by window
 * pointer. The first holder saves the window's states and switches it; later ones only raise the
 * count, and the last release restores what was saved. An entry also goes when its window is
 * destroyed, so release() accepts both a cleared pointer and a missing entry.
 */
#include "platform/system/fullscreen.h"

#include <QHash>

namespace orv {

namespace {
struct FullScreenHold
{
    int holders = 0;
    Qt::WindowStates before;
    bool wasVisible = false;
    QMetaObject::Connection onDestroyed;
};

QHash<QWindow *, FullScreenHold> &entries()
{
    static QHash<QWindow *, FullScreenHold> e;
    return e;
}

void restore(QWindow *w, const FullScreenHold &e)
{
    if (e.before.testFlag(Qt::WindowFullScreen))
        return; // it was full screen before us
    if (!e.wasVisible) {
        w->setWindowStates(e.before);
        return;
    }
    // A window both maximised and minimised comes back maximised, as that flag is tested first.
    if (e.before.testFlag(Qt::WindowMaximized))
        w->showMaximized();
    else if (e.before.testFlag(Qt::WindowMinimized))
        w->showMinimized();
    else
        w->showNormal();
}
} // namespace

FullscreenHolder::FullscreenHolder(QWindow *window) : m_window(window)
{
    if (!window)
        return;
    FullScreenHold &e = entries()[window];
    if (e.holders == 0) {
        e.before = window->windowStates();
        e.wasVisible = window->isVisible();
        // The entry must not outlive its window.
        e.onDestroyed = QObject::connect(window, &QObject::destroyed, [window] { entries().remove(window); });
        window->showFullScreen();
    }
    ++e.holders;
    m_held = true;
}

FullscreenHolder::~FullscreenHolder()
{
    release();
}

void FullscreenHolder::release()
{
    if (!m_held)
        return;
    m_held = false;
    QWindow *w = m_window;
    if (!w)
        return;
    auto it = entries().find(w);
    if (it == entries().end())
        return;
    if (--it->holders > 0)
        return;
    // Copied first, since erasing the entry invalidates the iterator and restore() still needs the
    // saved states.
    const FullScreenHold e = *it;
    entries().erase(it);
    QObject::disconnect(e.onDestroyed);
    restore(w, e);
}

int FullscreenHolder::holders(QWindow *window)
{
    return entries().value(window).holders;
}

} // namespace orv
