/*
 * Works out the playing position from the last published state and emits it when it differs from
 * the one before. start() subscribes to the handler's state and item; both callbacks end in
 * followState(), which lets the timer run only while the state does, and each tick calls
 * compute(). stop() drops both subscriptions, after which start() can be called again.
 */
#include "platform/media_session/position_feed.h"

namespace orv {

PositionFeed::PositionFeed(BaseAudioHandler *handler, QObject *parent) : QObject(parent), m_handler(handler)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &PositionFeed::compute);
}

PositionFeed::~PositionFeed() = default;

void PositionFeed::start()
{
    if (!m_handler || m_state.isActive())
        return;
    m_state = m_handler->playbackState.subscribe([this](const PlaybackState &s) {
        m_lastState = s;
        compute();
        followState();
    });
    m_item = m_handler->mediaItem.subscribe([this](const std::optional<MediaItem> &item) {
        int interval = 16;
        if (item && item->durationUs)
            interval = int(qBound(qint64(16), qint64(*item->durationUs / 1000 / 800), qint64(200)));
        m_timer.setInterval(interval);
        m_timer.stop(); // the period restarts with each current item
        followState();
    });
    // Subscribers are first called on a later turn of the event loop, so the current state is read
    // here to start the timer at once.
    m_lastState = m_handler->playbackState.value();
    followState();
}

bool PositionFeed::running(const PlaybackState &s)
{
    return s.playing && s.processingState == AudioProcessingState::ready;
}

void PositionFeed::followState()
{
    // Only a running state moves the position between two published states; otherwise the
    // tick would wake the thread for nothing.
    if (!running(m_lastState))
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void PositionFeed::stop()
{
    m_state.cancel();
    m_item.cancel();
    m_timer.stop();
}

void PositionFeed::compute()
{
    const PlaybackState &s = m_lastState;
    qint64 p = s.updatePositionUs;
    // At speed 1.5, 200 ms after the update time adds 300 ms, that is 300000 µs.
    if (running(s))
        p += qint64(s.speed * double(monotonicMs() - s.updateTimeMs)) * 1000;
    if (p == m_last)
        return;
    m_last = p;
    emit positionChanged(p);
}

} // namespace orv
