#pragma once

#include "platform/lyrics/lyric_model.h"

#include <QColor>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orv {

// Drives one synchronized-lyrics view: holds the parsed lines, finds the active line for the
// playback position and runs the line selection that a vertical drag starts. The view only
// reports gestures; every decision and every delay lives here so it runs without a display.
class LyricController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orv::LyricModel *model READ model CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    Q_PROPERTY(qint64 offsetMs READ offsetMs NOTIFY linesChanged)
    Q_PROPERTY(QString lyricText READ lyricText NOTIFY linesChanged)
    Q_PROPERTY(QString translationText READ translationText NOTIFY linesChanged)
    Q_PROPERTY(qint64 position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY activeIndexChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedStartMs READ selectedStartMs NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTimeText READ selectedTimeText NOTIFY selectionChanged)
    Q_PROPERTY(double anchorY READ anchorY WRITE setAnchorY NOTIFY anchorYChanged)

public:
    static constexpr int kSettleDelayMs = 320;
    static constexpr int kReleaseDelayMs = 3000;

    explicit LyricController(QObject *parent = nullptr);

    LyricModel *model() { return &m_model; }
    int lineCount() const { return int(m_model.lines().size()); }
    qint64 offsetMs() const { return m_offsetMs; }
    QString lyricText() const { return m_text; }
    QString translationText() const { return m_translation; }
    const QVector<LyricLine> &lines() const { return m_model.lines(); }

    qint64 position() const { return m_position; }
    void setPosition(qint64 positionMs);
    int activeIndex() const { return m_active; }

    bool selecting() const { return m_selecting; }
    int selectedIndex() const { return m_selecting ? m_selected : -1; }
    // The selected line's start; 0 when no line is loaded.
    qint64 selectedStartMs() const;
    QString selectedTimeText() const;
    // Where, in the view's coordinates, the active and the selected line sit.
    double anchorY() const { return m_anchorY; }
    void setAnchorY(double y);

    // Replaces the text; ends any selection and sets the active line from the last position.
    Q_INVOKABLE void loadLyric(const QString &lrc, const QString &translation = QString());
    Q_INVOKABLE qint64 lineStartMs(int index) const;
    Q_INVOKABLE void stopSelection();
    // The overlay's play action: the selection ends at once, and the selection as it was is
    // handed on in a later turn of the event loop (selectionPlayRequested).
    Q_INVOKABLE void playSelection();

    // Gestures, as the view reports them.
    Q_INVOKABLE void tapLine(int index);
    Q_INVOKABLE void dragStarted(int indexAtAnchor);
    Q_INVOKABLE void dragMoved(int indexAtAnchor);
    Q_INVOKABLE void movementEnded(); // the drag and any fling have come to rest
    Q_INVOKABLE void setTouching(bool touching);

    // A style colour, or the fallback when the style leaves it unset.
    Q_INVOKABLE static QColor colorOr(const QColor &color, const QColor &fallback);

signals:
    void linesChanged();
    void positionChanged();
    void activeIndexChanged();
    void selectingChanged();
    void selectionChanged();
    void anchorYChanged();
    void lineTapped(qint64 startMs);
    void selectionPlayRequested(qint64 startMs, double anchorY);
    // For the view: a new text arrived (jump to the active line without animation) ...
    void reloaded();
    // ... bring this line onto the anchor (the selection settles) ...
    void settleRequested(int index);
    // ... or follow the active line again after a selection.
    void selectionEnded();

private:
    void updateActive();
    void setSelected(int index);
    void endSelection();
    void maybeSettle();
    void maybeStartRelease();
    int clampIndex(int index) const;

    LyricModel m_model;
    QString m_text;
    QString m_translation;
    qint64 m_offsetMs = 0;
    qint64 m_position = 0;
    int m_active = -1;
    double m_anchorY = 0;

    bool m_selecting = false;
    bool m_moving = false;
    bool m_touching = false;
    bool m_settlePending = false;
    int m_selected = -1;
    QTimer m_settleTimer;
    QTimer m_releaseTimer;
};

} // namespace orv
