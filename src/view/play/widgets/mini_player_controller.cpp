/*
 * Feeds a small player card from the playback hub and turns taps, slider moves and swipes into
 * signals that drive the hub. Data comes in through readHub(), which copies the hub's state into
 * setters that emit only on change. Commands go out as request signals, connected to the hub in
 * attachHub(). A downward swipe hides the card at once through m_dismissed and then asks for the
 * stop; the card returns if that stop fails, or starts afresh with a new item, no item or an idle
 * player.
 */
#include "view/play/widgets/mini_player_controller.h"

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "platform/run_detached.h"

namespace orv {

MiniPlayerController::MiniPlayerController(QObject *parent) : QObject(parent)
{
    // The hub from the service registry, as every listening surface uses it.
    if (getIt().isRegistered<PageManager>())
        attachHub(&getIt().get<PageManager>());
}

void MiniPlayerController::attachHub(PageManager *hub)
{
    // Attaching the same hub again is ignored, because a second set of connections would run each
    // command twice.
    if (!hub || m_hub == hub)
        return;
    m_hub = hub;
    connect(hub, &PageManager::processingStateChanged, this, &MiniPlayerController::readHub);
    connect(hub, &PageManager::currentSongChanged, this, &MiniPlayerController::readHub);
    connect(hub, &PageManager::progressChanged, this, &MiniPlayerController::readHub);
    connect(this, &MiniPlayerController::seekRequested, hub, [hub](qint64 ms) { hub->seek(double(ms)); });
    connect(this, &MiniPlayerController::previousRequested, hub, &PageManager::previous);
    connect(this, &MiniPlayerController::nextRequested, hub, &PageManager::next);
    // Stop is not wired straight to the hub like the others: its outcome has to be awaited,
    // together with the id of the item it was meant for.
    connect(this, &MiniPlayerController::stopRequested, this, [this](const QString &itemId) {
        runDetachedTask("stop from the mini player", stopOnHub(itemId));
    });
    // The connections report only later changes, so the present state is fetched once by hand.
    readHub();
}

void MiniPlayerController::readHub()
{
    if (!m_hub)
        return;
    setIdle(m_hub->processingState() == PageManager::ProcessingState::Idle);
    const auto &item = m_hub->currentSongItem();
    // Id and category are set before hasItem, so whoever reacts to an item appearing already finds
    // them in place. Without an item both become empty.
    setItemId(item ? item->id : QString());
    setCategory(item ? item->extras.value(QStringLiteral("category")).toString() : QString());
    setHasItem(item.has_value());
    // Position and total come from one copy of the progress, so they belong to the same moment.
    const ProgressBarState p = m_hub->progress();
    setPositionMs(p.currentMs());
    setTotalMs(p.totalMs());
}

QCoro::Task<> MiniPlayerController::stopOnHub(QString itemId)
{
    // Either object can be destroyed while the stop is awaited; the guarded pointers then read as
    // null.
    QPointer<MiniPlayerController> self(this);
    QPointer<PageManager> hub(m_hub);
    if (!hub)
        co_return;
    bool failed = false;
    // The try covers both the call and the wait, so a failure in either leads to the same
    // handling. The exception ends here, as only the fact of the failure is needed.
    try {
        auto t = hub->stop();
        co_await t;
    } catch (...) {
        failed = true;
    }
    // The card comes back only while the item it showed is still the current one.
    if (failed && self)
        self->stopFailed(itemId);
}

// Callers take shown() before they change a field and pass it in, so the signal fires only when
// the combined result flips, not for each input.
void MiniPlayerController::updateShown(bool before)
{
    if (before != shown())
        emit shownChanged();
}

void MiniPlayerController::setIdle(bool v)
{
    if (m_idle == v)
        return;
    const bool before = shown();
    m_idle = v;
    // Idle means the stop went through: whatever plays next shows a fresh card.
    if (m_idle)
        m_dismissed = false;
    emit inputChanged();
    updateShown(before);
}

void MiniPlayerController::setHasItem(bool v)
{
    if (m_hasItem == v)
        return;
    const bool before = shown();
    m_hasItem = v;
    if (!m_hasItem)
        m_dismissed = false;
    emit inputChanged();
    updateShown(before);
}

void MiniPlayerController::setItemId(const QString &v)
{
    if (m_itemId == v)
        return;
    const bool before = shown();
    m_itemId = v;
    // Reached only when the id differs, so replaying the same item does not by itself bring back a
    // dismissed card.
    m_dismissed = false; // a new item starts with a fresh card
    emit inputChanged();
    updateShown(before);
}

void MiniPlayerController::setCategory(const QString &v)
{
    if (m_category == v)
        return;
    m_category = v;
    emit inputChanged();
}

void MiniPlayerController::setPositionMs(double v)
{
    if (m_positionMs == v)
        return;
    m_positionMs = v;
    emit progressChanged();
}

void MiniPlayerController::setTotalMs(double v)
{
    if (m_totalMs == v)
        return;
    m_totalMs = v;
    emit progressChanged();
}

void MiniPlayerController::setOpenOnTap(bool v)
{
    if (m_openOnTap == v)
        return;
    m_openOnTap = v;
    emit inputChanged();
}

int MiniPlayerController::sliderValue() const
{
    // The fraction is cut, not rounded: 59999 ms shows as 59, so a second counts only once it has
    // fully passed.
    return int(std::trunc(m_positionMs / 1000.0));
}

int MiniPlayerController::sliderTo() const
{
    return int(std::trunc(m_totalMs / 1000.0));
}

bool MiniPlayerController::sliderShown() const
{
    // Both ends are compared in whole seconds: 180400 ms of 180000 is 180 of 180 and still fits,
    // while 5000 ms of an unknown total of 0 is 5 of 0 and hides the slider. Zero of zero is
    // shown.
    const int current = sliderValue();
    return current >= 0 && current <= sliderTo();
}

QString MiniPlayerController::routeForCategory(const QString &category)
{
    // Tested first, because the hymn check below would otherwise claim this category too. An empty
    // category falls through to the message page.
    if (category == QLatin1String("bible"))
        return QStringLiteral("/biblePage");
    // Every category that is not a message is a hymn category of the catalog.
    if (!category.isEmpty() && !isMessageCategory(category))
        return QStringLiteral("/play-hymn");
    return QStringLiteral("/play-message");
}

qint64 MiniPlayerController::seekTargetMs(double sliderValue)
{
    // NaN, infinity and negative values go to the start; converting the first two to an integer
    // would be undefined.
    if (!std::isfinite(sliderValue) || sliderValue < 0)
        return 0;
    // Rounded before multiplying, so seeks land on whole seconds: 12.6 becomes 13 and then 13000
    // ms.
    return qint64(std::round(sliderValue)) * 1000;
}

MiniPlayerController::Swipe MiniPlayerController::classifySwipe(double dx, double dy, double vx,
                                                                double vy, double width,
                                                                double height, bool rightToLeft)
{
    // The longer movement picks the axis, and a tie counts as sideways. Only the rules of that
    // axis are tried, so a slanted drag cannot both skip and stop.
    const bool sideways = std::abs(dx) >= std::abs(dy);
    if (sideways) {
        // A width not yet known (0) switches the distance rule off; otherwise the smallest
        // movement would exceed it. A fling can still count.
        const bool far = width > 0 && std::abs(dx) > kSwipeFraction * width;
        const bool fling = std::abs(vx) >= kFlingSpeed && std::abs(vx) > std::abs(vy);
        if (!far && !fling)
            return Swipe::None;
        // Once the card was dragged far enough, the distance decides the direction, even if the
        // finger was moving back on release.
        const double dir = far ? dx : vx;
        // From start to end skips back, the other way forward.
        const bool towardsEnd = rightToLeft ? dir < 0 : dir > 0;
        // Left to right, a positive dir means Previous; right to left, a negative one does.
        return towardsEnd ? Swipe::Previous : Swipe::Next;
    }
    // No absolute value here: only downward movement, positive in screen coordinates, can stop. An
    // upward swipe gives None.
    const bool far = height > 0 && dy > kSwipeFraction * height;
    const bool fling = vy >= kFlingSpeed && vy > std::abs(vx);
    return (far || fling) ? Swipe::Stop : Swipe::None;
}

void MiniPlayerController::sliderMoved(double value)
{
    emit seekRequested(seekTargetMs(value));
}

void MiniPlayerController::tap()
{
    // A tap needs both the setting and a visible card; otherwise no page is opened.
    if (!m_openOnTap || !shown())
        return;
    emit openRequested(routeForCategory(m_category));
}

MiniPlayerController::Swipe MiniPlayerController::release(double dx, double dy, double vx, double vy,
                                                          double width, double height,
                                                          bool rightToLeft)
{
    if (!shown())
        return Swipe::None;
    const Swipe s = classifySwipe(dx, dy, vx, vy, width, height, rightToLeft);
    switch (s) {
    case Swipe::Previous:
        emit previousRequested();
        break;
    case Swipe::Next:
        emit nextRequested();
        break;
    case Swipe::Stop: {
        const bool before = shown();
        // Set before the stop is requested, because stopFailed() acts only on a dismissed card and
        // the failure can arrive while the signal is still being delivered.
        m_dismissed = true;
        updateShown(before);
        emit stopRequested(m_itemId);
        break;
    }
    case Swipe::None:
        break;
    }
    return s;
}

void MiniPlayerController::stopFailed(const QString &itemId)
{
    // A late failure is ignored when the card is already back or another item has taken its place.
    if (!m_dismissed || itemId != m_itemId)
        return;
    const bool before = shown();
    m_dismissed = false;
    updateShown(before);
}

} // namespace orv
