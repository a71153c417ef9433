#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariantList>
#include <memory>

#include "fake_service.h"
#include "test_home.h"

namespace orv {
class MyAudioHandler;
class PageManager;
} // namespace orv

namespace orv::test {

// The playback stack as the application builds it, on a fresh home folder: the handler with
// the null audio output registered in getIt, a PageManager started with init(), and a fake
// host on 127.0.0.1 serving WAV tones with Range support.
class PlaybackFixture
{
public:
    // untimed: the null output plays as fast as it decodes (for logic, not timing); prefetch:
    // libmpv is handed the next entry ahead of time (the application's way).
    explicit PlaybackFixture(bool untimed = false, bool prefetch = true);
    ~PlaybackFixture();

    TestHome home;
    FakeService host;
    MyAudioHandler *handler = nullptr;
    PageManager *hub = nullptr;

    // A PlaybackItem map for a tone served at /audio/<name>.wav; id "<id>".
    QVariantMap toneItem(int id, double seconds, const QString &category = QStringLiteral("hymn-a"),
                         const QString &playlist = QStringLiteral("hymn-All"));
    // Items with ids 1..n, each tone `seconds` long (distinct lengths when `distinct`).
    QVariantList toneList(int n, double seconds, bool distinct = false,
                          const QString &category = QStringLiteral("hymn-a"));
};

// Spins the event loop until `done` holds; false after limitMs (a failure, not a timing check).
template <typename Pred>
bool waitUntil(Pred done, int limitMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets queued deliveries run for a while.
void spin(int ms);

} // namespace orv::test
