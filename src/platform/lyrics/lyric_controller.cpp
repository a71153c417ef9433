/*
 * Turns playback positions and reported gestures into an active line, a selected line and signals
 * for the view. Loading or moving the position looks up the active line in the model's ordered
 * lines. A drag opens a selection that two timers then steer: one asks the view to settle on the
 * selected line, the other ends the selection. Both act only while no finger is down and the list
 * is still, so the touching and moving flags gate them.
 */
#include "platform/lyrics/lyric_controller.h"

#include <algorithm>

#include "platform/views/time_format.h"

namespace orv {

LyricController::LyricController(QObject *parent) : QObject(parent)
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setTimerType(Qt::PreciseTimer);
    m_settleTimer.setInterval(kSettleDelayMs);
    // If the finger is still down or the list still moves, the request stays pending, and
    // movementEnded() or setTouching(false) carries it out later.
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        m_settlePending = true;
        maybeSettle();
    });
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setTimerType(Qt::PreciseTimer);
    m_releaseTimer.setInterval(kReleaseDelayMs);
    connect(&m_releaseTimer, &QTimer::timeout, this, [this] {
        if (m_selecting && !m_touching && !m_moving)
            endSelection();
    });
}

void LyricController::loadLyric(const QString &lrc, const QString &translation)
{
    ParsedLyric parsed = parseLrc(lrc, translation);
    m_text = lrc;
    m_translation = translation;
    m_offsetMs = parsed.offsetMs;
    // Must come before setLines(), which moves the parsed lines away.
    const int active = activeLineAt(parsed.lines, lyricPosition(m_position, m_offsetMs));
    const bool wasSelecting = m_selecting;
    m_settleTimer.stop();
    m_releaseTimer.stop();
    m_selecting = false;
    m_settlePending = false;
    m_selected = -1;
    m_model.setLines(std::move(parsed.lines), active);
    const bool activeChanged = active != m_active;
    m_active = active;
    // Signals start only after the text, model and selection fields agree, so a handler that reads
    // back sees the new state.
    emit linesChanged();
    if (activeChanged)
        emit activeIndexChanged();
    if (wasSelecting) {
        emit selectingChanged();
        emit selectionChanged();
    }
    emit reloaded();
}

void LyricController::setPosition(qint64 positionMs)
{
    if (positionMs == m_position)
        return;
    m_position = positionMs;
    emit positionChanged();
    updateActive();
}

void LyricController::updateActive()
{
    // With position 10000 and offset 500 the lookup uses 10500, so a line starting at 10400 is
    // already active.
    const int active = activeLineAt(m_model.lines(), lyricPosition(m_position, m_offsetMs));
    if (active == m_active)
        return;
    m_active = active;
    m_model.setActiveIndex(active);
    emit activeIndexChanged();
}

int LyricController::clampIndex(int index) const
{
    const int n = lineCount();
    if (n == 0)
        return -1;
    return std::clamp(index, 0, n - 1);
}

qint64 LyricController::lineStartMs(int index) const
{
    const auto &l = m_model.lines();
    if (index < 0 || index >= l.size())
        return 0;
    return l.at(index).startMs;
}

qint64 LyricController::selectedStartMs() const
{
    return m_selecting ? lineStartMs(m_selected) : 0;
}

QString LyricController::selectedTimeText() const
{
    return formatMinutesSeconds(selectedStartMs());
}

void LyricController::setAnchorY(double y)
{
    if (qFuzzyCompare(y, m_anchorY))
        return;
    m_anchorY = y;
    emit anchorYChanged();
    if (m_selecting)
        emit selectionChanged();
}

void LyricController::setSelected(int index)
{
    index = clampIndex(index);
    if (index == m_selected)
        return;
    m_selected = index;
    m_model.setSelectedIndex(index);
    emit selectionChanged();
}

void LyricController::endSelection()
{
    m_settleTimer.stop();
    m_releaseTimer.stop();
    m_settlePending = false;
    if (!m_selecting)
        return;
    m_selecting = false;
    m_selected = -1;
    m_model.setSelectedIndex(-1);
    emit selectingChanged();
    emit selectionChanged();
    emit selectionEnded();
}

void LyricController::stopSelection()
{
    endSelection();
}

void LyricController::playSelection()
{
    if (!m_selecting)
        return;
    // Read before endSelection(), after which selectedStartMs() returns 0.
    const qint64 start = selectedStartMs();
    const double anchor = m_anchorY;
    endSelection();
    QTimer::singleShot(0, this, [this, start, anchor] { emit selectionPlayRequested(start, anchor); });
}

void LyricController::tapLine(int index)
{
    if (index < 0 || index >= lineCount())
        return;
    emit lineTapped(lineStartMs(index));
}

void LyricController::dragStarted(int indexAtAnchor)
{
    if (lineCount() == 0)
        return; // nothing to pick
    m_moving = true;
    m_releaseTimer.stop();
    m_settlePending = false;
    const bool started = !m_selecting;
    m_selecting = true;
    // Clearing the index makes setSelected() report a change even when a new drag begins on the
    // line already selected.
    m_selected = -1;
    setSelected(indexAtAnchor);
    if (started) {
        emit selectingChanged();
        emit selectionChanged();
    }
    m_settleTimer.start();
}

void LyricController::dragMoved(int indexAtAnchor)
{
    if (!m_selecting)
        return;
    setSelected(indexAtAnchor);
    m_settlePending = false;
    // Restarting the timer on each move means the settle falls due 320 ms after the last one, not
    // after the first.
    m_settleTimer.start();
}

void LyricController::movementEnded()
{
    m_moving = false;
    // Does nothing if the settle delay is still running; the timer then settles by itself when it
    // fires.
    maybeSettle();
    maybeStartRelease();
}

void LyricController::setTouching(bool touching)
{
    if (touching == m_touching)
        return;
    m_touching = touching;
    if (touching) {
        m_releaseTimer.stop(); // a finger on the view holds the selection
        return;
    }
    maybeSettle();
    maybeStartRelease();
}

void LyricController::maybeSettle()
{
    // Moving the list under a finger or during a fling would fight the user; settle when still.
    if (!m_settlePending || !m_selecting || m_touching || m_moving)
        return;
    m_settlePending = false;
    emit settleRequested(m_selected);
}

void LyricController::maybeStartRelease()
{
    // Needs both flags clear, so whichever of finger and motion stops last starts the 3000 ms
    // countdown.
    if (m_selecting && !m_touching && !m_moving)
        m_releaseTimer.start();
}

QColor LyricController::colorOr(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

} // namespace orv
