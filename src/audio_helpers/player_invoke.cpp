#include "audio_helpers/player_invoke.h"

#include <QCoreApplication>
#include <QTimer>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "platform/audio/player_exception.h"
#include "platform/async/run_detached.h"

namespace orv {

namespace {

struct PendingStart
{
    QTimer *timer = nullptr;
    QVariantList items;
    int index = 0;
};

PendingStart &pending()
{
    static PendingStart p;
    return p;
}

} // namespace

void playerPlayProcessDebounce(QVariantList items, int index)
{
    PendingStart &p = pending();
    if (!p.timer) {
        p.timer = new QTimer(QCoreApplication::instance());
        p.timer->setSingleShot(true);
        p.timer->setTimerType(Qt::PreciseTimer);
        p.timer->setInterval(500);
        QObject::connect(p.timer, &QTimer::timeout, [] {
            PendingStart &p = pending();
            QVariantList items = std::move(p.items);
            p.items.clear();
            const int index = p.index;
            runDetached("start a list", [items, index]() { return PlayerInvoke::init(index, items); });
        });
    }
    p.timer->stop();
    p.items = std::move(items);
    p.index = index;
    p.timer->start();
}

PageManager *PlayerInvoke::pageManager()
{
    return &getIt().get<PageManager>();
}

QCoro::Task<> PlayerInvoke::init(int index, QVariantList items)
{
    if (items.isEmpty())
        co_return;
    index = qBound(0, index, int(items.size()) - 1);
    PageManager *pm = pageManager();
    const bool shuffleWasOn = pm->shuffleEnabled();
    auto stopped = pm->stopToStart();
    co_await stopped;
    auto unshuffled = pm->setShuffleMode(AudioServiceShuffleMode::none);
    co_await unshuffled;
    // The tapped item may fail to open (no stream, a host that is down): the notice is given
    // by the player, and the list then goes on from it as if it had been reached by playing
    // on, so that a tap never leaves nothing playing, and the shuffle below is put back.
    bool failed = false;
    try {
        auto loaded = pm->loadPlaylistAndSet(items, index);
        co_await loaded;
    } catch (const PlayerException &) {
        failed = true;
    }
    auto started = failed ? pm->playOnAS() : pm->playAS();
    co_await started;
    if (shuffleWasOn) {
        auto shuffled = pm->setShuffleMode(AudioServiceShuffleMode::all);
        co_await shuffled;
    }
}

QCoro::Task<> playerPlayBack(QVariantList items, int index, QString time, QString repeatState, QString shuffleMode)
{
    PageManager *pm = &getIt().get<PageManager>();
    auto loaded = pm->loadPlaylistStart(items, qMax(0, index), time);
    co_await loaded;
    if (shuffleMode == QLatin1String("true")) {
        // The saved item may not open now (no network at start); the list is shuffled around
        // it all the same, and the repeat state below put back.
        try {
            auto shuffled = pm->setShuffleMode(AudioServiceShuffleMode::all);
            co_await shuffled;
        } catch (const PlayerException &) {}
    }
    pm->setRepeatState(PageManager::repeatStateFromText(repeatState));
}

} // namespace orv
