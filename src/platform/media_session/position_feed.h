#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/media_session/base_audio_handler.h"
#include "platform/media_session/subscription.h"

namespace orv {

// The position of the playing item, computed from the last published playback state and
// emitted when it changes: while playing and ready it runs on from the state's update position
// at the state's speed; otherwise it is the update position. It is computed on each published
// state and on a tick of the current item's duration / 800, kept within 16..200 ms (16 while
// the duration is unknown), restarted with each current item; the tick runs only while the
// state runs.
class PositionFeed : public QObject
{
    Q_OBJECT
public:
    explicit PositionFeed(BaseAudioHandler *handler, QObject *parent = nullptr);
    ~PositionFeed() override;

    void start();
    void stop();
    qint64 lastPositionUs() const { return m_last; }
    int tickIntervalMs() const { return m_timer.interval(); }
    // Whether a state's position runs on by itself (playing and ready).
    static bool running(const PlaybackState &s);

signals:
    void positionChanged(qint64 positionUs);

private:
    void compute();
    void followState();

    QPointer<BaseAudioHandler> m_handler;
    Subscription m_state;
    Subscription m_item;
    PlaybackState m_lastState;
    QTimer m_timer;
    qint64 m_last = -1;
};

} // namespace orv
