/*
 * Tracks whether the parent item is near its window by measuring on each afterAnimating signal. A
 * scene change moves that connection to the new window; without a window the flag returns to true.
 */
#include "platform/views/near_window.h"

#include <QQuickWindow>

#include "platform/views/notify.h"

namespace orv {

bool nearWindow(const QQuickItem &item, const QQuickWindow &window)
{
    // The margin covers what moves during the polish.
    const QRectF r = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    // In a window 800 high the margin is 400, so an item is near while its bottom is at least -400
    // and its top at most 1200.
    const qreal margin = window.height() / 2;
    return r.bottom() >= -margin && r.top() <= window.height() + margin;
}

NearWindow::NearWindow(QQuickItem *parent) : QQuickItem(parent) {}

void NearWindow::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        if (m_window)
            disconnect(m_window, nullptr, this, nullptr);
        m_window = value.window;
        if (m_window)
            connect(m_window, &QQuickWindow::afterAnimating, this, &NearWindow::measure);
        else
            assignNotify(this, m_near, true, &NearWindow::nearChanged);
    }
    QQuickItem::itemChange(change, value);
}

void NearWindow::measure()
{
    if (const QQuickItem *shown = parentItem(); shown && m_window)
        assignNotify(this, m_near, nearWindow(*shown, *m_window), &NearWindow::nearChanged);
}

} // namespace orv
