/*
 * Runs a retry loop on a list view, which it reads and moves through its QML properties.
 * jumpToRow() resets the state, scheduleAttempt() waits for a frame, and attempt() either starts
 * the final animation or moves to an estimated offset and schedules again; stop() reports the end.
 * m_run numbers the jumps: a callback remembers the number it was made for and does nothing once a
 * newer jump has begun.
 */
#include "features/read/bible/verse_jumper.h"

#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace orv {

VerseJumper::VerseJumper(QObject *parent) : QObject(parent) {}

VerseJumper::~VerseJumper()
{
    QObject::disconnect(m_frame);
}

void VerseJumper::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    if (m_animation)
        m_animation->stop();
    m_view = view;
    emit viewChanged();
}

void VerseJumper::jumpToRow(int row)
{
    if (m_animation)
        m_animation->stop();
    m_row = row;
    // Outdates callbacks of the previous jump, including queued ones that disconnecting m_frame
    // can no longer hold back.
    ++m_run;
    if (m_attempts != 0) {
        m_attempts = 0;
        emit attemptsChanged();
    }
    if (!m_running) {
        m_running = true;
        emit runningChanged();
    }
    scheduleAttempt();
}

void VerseJumper::scheduleAttempt()
{
    QObject::disconnect(m_frame);
    QQuickWindow *window = m_view ? m_view->window() : nullptr;
    if (!window) {
        // Not on a window yet: look again on a later turn, counted like a frame.
        const quint64 run = m_run;
        QTimer::singleShot(16, this, [this, run] {
            if (run == m_run && m_running)
                attempt();
        });
        return;
    }
    const quint64 run = m_run;
    m_frame = connect(window, &QQuickWindow::frameSwapped, this, [this, run] {
        // One frame leads to one attempt; left connected, later frames would queue more.
        QObject::disconnect(m_frame);
        // Leave the frame's own handling first: the next step may move the view.
        QMetaObject::invokeMethod(
            this,
            [this, run] {
            if (run == m_run && m_running)
                attempt();
            },
            Qt::QueuedConnection);
    });
    // An idle window may draw nothing by itself, and then frameSwapped would not come and the jump
    // would hang.
    window->update();
}

QQuickItem *VerseJumper::builtRow(int row) const
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(m_view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
}

// The list's scroll range, its margins included.
double VerseJumper::minOffset() const
{
    return m_view->property("originY").toDouble() - m_view->property("topMargin").toDouble();
}

// Content shorter than the view would put the end before the start: with no margins, origin 0,
// content 300 and height 500, bottom is -200 and the result is 0. std::clamp needs the upper bound
// not to be below the lower one.
double VerseJumper::maxOffset() const
{
    const double bottom = m_view->property("originY").toDouble() + m_view->property("contentHeight").toDouble()
                          + m_view->property("bottomMargin").toDouble() - m_view->height();
    return std::max(minOffset(), bottom);
}

void VerseJumper::attempt()
{
    if (m_attempts >= kMaxAttempts) {
        stop(false);
        return;
    }
    ++m_attempts;
    emit attemptsChanged();
    const int count = m_view ? m_view->property("count").toInt() : 0;
    // Waiting for a usable view uses up attempts too, so a view that stays empty ends in
    // finished(false).
    if (!m_view || m_view->height() <= 0 || count == 0 || m_row < 0) {
        scheduleAttempt(); // no scroll position yet
        return;
    }
    const int row = std::min(m_row, count - 1);
    if (QQuickItem *item = builtRow(row)) {
        // A row at y 1000 in a view 600 high gives 1000 - 90 = 910, then limited to the scroll
        // range.
        const double target = std::clamp(item->y() - kAlignment * m_view->height(), minOffset(), maxOffset());
        if (!m_animation) {
            m_animation = new QPropertyAnimation(this);
            m_animation->setPropertyName("contentY");
            m_animation->setDuration(kAnimationMs);
            m_animation->setEasingCurve(QEasingCurve::InOutCubic);
        }
        m_animation->stop();
        m_animation->setTargetObject(m_view);
        m_animation->setStartValue(m_view->property("contentY"));
        m_animation->setEndValue(target);
        const quint64 run = m_run;
        // The animation object is reused, so the handler of the last jump goes before a new one is
        // added; otherwise they would pile up.
        QObject::disconnect(m_animation, &QPropertyAnimation::finished, this, nullptr);
        connect(m_animation, &QPropertyAnimation::finished, this, [this, run] {
            if (run == m_run)
                stop(true);
        });
        m_animation->start();
        return;
    }
    int lowRow = std::numeric_limits<int>::max();
    int highRow = -1;
    double lowY = 0;
    double highY = 0;
    for (int r = 0; r < count; ++r) {
        QQuickItem *item = builtRow(r);
        if (!item || !item->isVisible())
            continue;
        if (r < lowRow) {
            lowRow = r;
            lowY = item->y();
        }
        if (r > highRow) {
            highRow = r;
            highY = item->y();
        }
    }
    if (highRow < 0) {
        scheduleAttempt();
        return;
    }
    // With row 10 at y 800 and row 20 at y 1600 the mean is 80, so row 50 is expected at 800 + 80
    // * 40 = 4000.
    const double rowHeight = highRow > lowRow ? (highY - lowY) / (highRow - lowRow) : kFallbackRowHeight;
    const double target = std::clamp(lowY + rowHeight * (row - lowRow), minOffset(), maxOffset());
    m_view->setProperty("contentY", target);
    scheduleAttempt();
}

// Running is already false when finished() goes out, so a handler can start the next jump at once.
void VerseJumper::stop(bool found)
{
    QObject::disconnect(m_frame);
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
    emit finished(found);
}

} // namespace orv
