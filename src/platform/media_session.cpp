/*
 * Turns published playback states into a running position, on a process-wide millisecond clock,
 * and holds the item's map form and the base stop. A state carries a position and the time it was
 * taken; PositionFeed keeps the last one and, on each new state and each timer tick, works out
 * where playback is now. start() sets up both subscriptions and the timer, and stop() ends them.
 */
#include "platform/media_session.h"

#include <QElapsedTimer>

namespace orv {

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QVariantMap MediaItem::toVariantMap() const
{
    QVariantMap m = extras;
    m.insert(QStringLiteral("extras"), extras);
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("title"), title);
    m.insert(QStringLiteral("album"), album);
    m.insert(QStringLiteral("artist"), artist);
    m.insert(QStringLiteral("artUri"), artUri ? artUri->toString() : QString());
    if (durationUs)
        m.insert(QStringLiteral("duration"), double(*durationUs) / 1000.0);
    return m;
}

QCoro::Task<> BaseAudioHandler::stop()
{
    PlaybackState s = playbackState.value();
    s.processingState = AudioProcessingState::idle;
    s.updateTimeMs = monotonicMs();
    playbackState.add(s);
    co_return;
}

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
    });
    m_item = m_handler->mediaItem.subscribe([this](const std::optional<MediaItem> &item) {
        int interval = 16;
        // A 60 s item gives 60000 / 800 = 75 ms, a 10 s item 12, raised to 16, and a 4 min item
        // 300, cut to 200.
        if (item && item->durationUs)
            interval = int(qBound(qint64(16), qint64(*item->durationUs / 1000 / 800), qint64(200)));
        m_timer.start(interval);
    });
    m_lastState = m_handler->playbackState.value();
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
    if (s.playing && s.processingState == AudioProcessingState::ready)
        p += qint64(s.speed * double(monotonicMs() - s.updateTimeMs)) * 1000;
    // The timer also ticks while nothing plays; the position then stays equal and no signal goes
    // out.
    if (p == m_last)
        return;
    m_last = p;
    emit positionChanged(p);
}

} // namespace orv
