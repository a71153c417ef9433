#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QPropertyAnimation;

namespace orv {

// Brings a row of a lazily built ListView into view without building the whole list. A row
// that is built is scrolled to with a 300 ms animation, its top edge at 15 % of the viewport
// height; otherwise the offset is estimated from the rows that are built (their mean height, 60
// when only one is built), the view jumps there, and after the next frame it looks again, at
// most 13 attempts in all. Every attempt waits for a drawn frame, never runs inside a build.
class VerseJumper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int attempts READ attempts NOTIFY attemptsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int kMaxAttempts = 13;
    static constexpr double kAlignment = 0.15;
    static constexpr int kAnimationMs = 300;
    static constexpr double kFallbackRowHeight = 60;

    explicit VerseJumper(QObject *parent = nullptr);
    ~VerseJumper() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    int attempts() const { return m_attempts; }
    bool running() const { return m_running; }

    // Starts bringing the row into view after the next frame; a newer call replaces it.
    Q_INVOKABLE void jumpToRow(int row);

signals:
    void viewChanged();
    void attemptsChanged();
    void runningChanged();
    // The row was found and its scroll has finished (true), or the attempts ran out (false).
    void finished(bool found);

private:
    void scheduleAttempt();
    void attempt();
    void stop(bool found);
    double minOffset() const;
    double maxOffset() const;
    QQuickItem *builtRow(int row) const;

    QPointer<QQuickItem> m_view;
    QPropertyAnimation *m_animation = nullptr;
    QMetaObject::Connection m_frame;
    int m_row = -1;
    int m_attempts = 0;
    bool m_running = false;
    quint64 m_run = 0;
};

} // namespace orv
