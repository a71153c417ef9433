#include "app/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <utility>

namespace orv {

namespace {

// Waits for the first Qt Quick window to be shown and runs the work once its first frame is on
// the screen.
class FirstFrameWait : public QObject
{
public:
    FirstFrameWait(std::function<void()> work, QObject *owner) : QObject(owner), m_work(std::move(work)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                qApp->removeEventFilter(this);
                // frameSwapped comes from the render thread: the work runs on the GUI thread,
                // after the event that delivers it.
                connect(window, &QQuickWindow::frameSwapped, parent(), std::move(m_work),
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
                deleteLater();
            }
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterFirstFrame(QObject *owner, std::function<void()> work)
{
    qApp->installEventFilter(new FirstFrameWait(std::move(work), owner));
}

FirstFrame &FirstFrame::instance()
{
    static FirstFrame *frame = new FirstFrame;
    return *frame;
}

FirstFrame *FirstFrame::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void FirstFrame::watch()
{
    if (m_drawn || m_watching)
        return;
    m_watching = true;
    afterFirstFrame(this, [this] {
        m_drawn = true;
        emit drawnChanged();
    });
}

} // namespace orv
