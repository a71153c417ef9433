#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QJSEngine;
class QQmlEngine;

namespace orv {

// Runs `work` on the GUI thread once the first Qt Quick window shown from now on has put its
// first frame on the screen: for what that frame does not draw, so that the frame does not wait
// for it. The wait belongs to `owner`: it ends unrun with it, and lasts as long as no window shows.
void afterFirstFrame(QObject *owner, std::function<void()> work);

// Whether the process has put a first frame of its views on the screen (for QML, `FirstFrame.drawn`):
// what a view does not show at its start is built once it is, and at once in a view built later.
class FirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)
public:
    static FirstFrame &instance();
    static FirstFrame *create(QQmlEngine *, QJSEngine *);

    bool drawn() const { return m_drawn; }
    // Watches for the next first frame unless one was drawn already; called before a root view
    // is shown.
    void watch();

signals:
    void drawnChanged();

private:
    // The one instance, QML's too (a default constructor QML could reach would make it its own).
    FirstFrame() = default;
    bool m_drawn = false;
    bool m_watching = false;
};

} // namespace orv
