#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace orv {

// At most one delivery a frame (16 ms) to whatever redraws: a change that comes sooner after
// the last delivery waits for the rest of the frame, and the changes in between go with it.
// Lives in the thread that made it; `onFrame` runs there when a wait is over.
class FramePace
{
public:
    static constexpr int kFrameMs = 16;

    explicit FramePace(std::function<void()> onFrame);
    FramePace(const FramePace &) = delete;
    FramePace &operator=(const FramePace &) = delete;

    // A frame has passed since the last delivery, or nothing was delivered yet.
    bool due() const { return sinceDelivery() >= kFrameMs; }
    bool waiting() const { return m_timer.isActive(); }
    // Waits for the rest of the frame, unless a wait runs already.
    void waitForFrame();
    // Something was delivered now: a running wait ends and the next frame starts.
    void delivered();
    // The wait is forgotten; the frame goes on.
    void stop() { m_timer.stop(); }

private:
    qint64 sinceDelivery() const { return m_sinceDelivery.isValid() ? m_sinceDelivery.elapsed() : kFrameMs; }

    QTimer m_timer;
    QElapsedTimer m_sinceDelivery;
};

} // namespace orv
