#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orv {

// Keeps a dialog or bottom sheet from being closed by a back request (the back action, Escape,
// a tap on the barrier) that arrives within 600 ms of its content being created: such a request
// is dropped, not deferred. The content's own buttons and dragging a sheet closed do not ask the
// guard. The time runs on a monotonic clock, so a clock change cannot open or shut the window.
class ModalPopGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int guardMs READ guardMs CONSTANT)
public:
    static constexpr qint64 kGuardMs = 600;
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit ModalPopGuard(QObject *parent = nullptr);

    int guardMs() const { return int(kGuardMs); }

    // The content was created anew (the dialog opened, or its content was replaced). A rebuild
    // of the same content (a binding changing on each slider step) does not restart the window.
    Q_INVOKABLE void restart();
    // Whether a back request now may close the guarded route.
    Q_INVOKABLE bool allowsBack() const;
    qint64 openedAt() const { return m_openedAt; }

    // Replaces the clock for the whole process; an empty clock restores the monotonic one.
    static void setClock(Clock clock);
    static qint64 now();

private:
    qint64 m_openedAt = 0;
};

} // namespace orv
