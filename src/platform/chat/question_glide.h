#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orv {

// Where a chat list goes, frame by frame, while a question of the user glides into view (its top
// at the list's top, or as far as the list goes). The rows above the question learn their heights
// only as they are laid out, over several frames and also after the glide, so a place computed
// once, at the send, is stale by the time the list gets there: each frame aims at where the
// question is in that frame. Once the glide has run its time the question is held where it came
// to rest, following it while the rows above it still change height, until it and the list's
// bounds have stayed put for settleFrames frames. The hold follows the question, never the end of
// the list, so an answer growing below it does not move the list.
class QuestionGlide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Gliding or holding: the list is being positioned.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // Still within the glide's time (the hold comes after it).
    Q_PROPERTY(bool gliding READ gliding NOTIFY glidingChanged)
    // The glide's time, in milliseconds.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(int settleFrames READ settleFrames WRITE setSettleFrames NOTIFY settleFramesChanged)
public:
    explicit QuestionGlide(QObject *parent = nullptr);

    bool active() const { return m_phase != Phase::Idle; }
    bool gliding() const { return m_phase == Phase::Gliding; }
    int duration() const { return m_duration; }
    void setDuration(int ms);
    int settleFrames() const { return m_settleFrames; }
    void setSettleFrames(int frames);

    // Begins a glide from the list's position `from`.
    Q_INVOKABLE void start(qreal from);
    // Lets the list be where it is: the user moved it, or the question is gone.
    Q_INVOKABLE void stop();
    // One frame, frameMs after the one before: the question's top in the list's content (NaN
    // while the list has not made its row) and the list's positions at its top and its end.
    // Returns the position the list takes, or NaN when there is none to take: not active, or
    // holding a question whose row is not made.
    Q_INVOKABLE qreal step(qreal frameMs, qreal rowY, qreal minY, qreal maxY);

    // The glide's progress, 0 to 1, eased out.
    static qreal eased(qreal progress);

signals:
    void activeChanged();
    void glidingChanged();
    void durationChanged();
    void settleFramesChanged();

private:
    enum class Phase { Idle, Gliding, Holding };
    void setPhase(Phase phase);
    qreal holdStep(qreal rowY, qreal minY, qreal maxY);

    Phase m_phase = Phase::Idle;
    int m_duration = 300;
    int m_settleFrames = 20;
    qreal m_from = 0;
    qreal m_elapsed = 0;
    // The question's distance below the list's top, kept while holding; NaN until known.
    qreal m_offset = 0;
    qreal m_lastRowY = 0;
    qreal m_lastMinY = 0;
    qreal m_lastMaxY = 0;
    int m_stillFrames = 0;
};

} // namespace orv
