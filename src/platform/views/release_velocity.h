#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orv {

// The speed of a drag at the moment it is let go, along one axis, in pixels per second: the
// movement of the last short window before the release. A drag that moved fast, paused and was
// then let go has no speed left; the last movement's speed, which a pointer keeps until it
// moves again, would still read as a fling.
class ReleaseVelocity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    // Only the movement within this window before the release counts.
    static constexpr qint64 kWindowMs = 80;

    explicit ReleaseVelocity(QObject *parent = nullptr);

    // A drag begins at this position.
    Q_INVOKABLE void start(qreal position);
    // The pointer is at this position now.
    Q_INVOKABLE void move(qreal position);
    // The drag ends at the last position: its speed then.
    Q_INVOKABLE qreal release();

    // Milliseconds of a steady clock; the tests put their own.
    void setClock(std::function<qint64()> clock);

private:
    struct Sample
    {
        qint64 at;
        qreal position;
    };
    qint64 now() const;
    void dropOld(qint64 at);

    std::function<qint64()> m_clock;
    QElapsedTimer m_timer;
    QList<Sample> m_samples;
};

} // namespace orv
