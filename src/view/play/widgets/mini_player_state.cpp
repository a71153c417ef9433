/*
 * Decides when the mini player card is visible and turns gestures on it into calls on the hub held
 * in m_hub. The getters compute their values from the hub at each read, and the hub's signals tell
 * the view when to read again. A swipe down runs in stages: release() hides the card by
 * remembering its item id and starts m_leave, then cardLeft() or the timer's timeout leads to
 * stopLeft(), which runs stopOnHub(). If that stop fails, stopFailed() brings the card back.
 * Changes to the dismissed id go through changeShown(), which signals only real changes.
 */
#include "view/play/widgets/mini_player_state.h"

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "platform/views/notify.h"
#include "platform/async/stale_result.h"
#include "platform/async/run_detached.h"

namespace orv {

MiniPlayerState::MiniPlayerState(QObject *parent) : QObject(parent)
{
    // The hub from the service registry, as every listening surface uses it.
    if (!getIt().isRegistered<PageManager>())
        return;
    m_hub = &getIt().get<PageManager>();
    m_leave.setSingleShot(true);
    // 200 + 200 + 300 gives 700 ms, so the timeout leaves both animations time to end and a view
    // that calls cardLeft() on time gets there first.
    m_leave.setInterval(kSlideOutMs + kCollapseMs + 300);
    connect(&m_leave, &QTimer::timeout, this, &MiniPlayerState::stopLeft);
    connect(m_hub, &PageManager::processingStateChanged, this, [this] {
        changeShown([this] {
            // Idle means the stop went through: whatever plays next shows a fresh card.
            if (idle())
                m_dismissedId.clear();
        });
    });
    connect(m_hub, &PageManager::currentSongChanged, this, [this] {
        changeShown([this] {
            if (!m_hub->hasCurrentSong())
                m_dismissedId.clear();
        });
    });
    for (auto sig : {&MiniPlayerState::titleChanged, &MiniPlayerState::artistChanged, &MiniPlayerState::artUriChanged})
        connect(m_hub, &PageManager::currentSongChanged, this, sig);
    connect(m_hub, &PageManager::progressChanged, this, &MiniPlayerState::sliderShownChanged);
    connect(m_hub, &PageManager::progressChanged, this, &MiniPlayerState::sliderValueChanged);
    connect(m_hub, &PageManager::progressChanged, this, &MiniPlayerState::sliderToChanged);
    // Sets the baseline without a signal. With an item already playing, a false left here would
    // make the next hub signal announce a change that did not happen.
    m_wasShown = shown();
}

MiniPlayerState::~MiniPlayerState()
{
    // A card that goes while it leaves (its page closed) still stops what it was swiped away for.
    if (m_leave.isActive() && m_hub)
        m_hub->stopPlayback();
}

// Compares with the values last announced, not with those just before the change: when a hub
// signal leads here, the hub's own state has already moved, so a comparison around change() alone
// would miss it.
template <typename F>
void MiniPlayerState::changeShown(F change)
{
    change();
    if (const bool now = dismissed(); now != m_wasDismissed) {
        m_wasDismissed = now;
        emit dismissedChanged();
    }
    if (const bool now = shown(); now != m_wasShown) {
        m_wasShown = now;
        emit shownChanged();
    }
}

bool MiniPlayerState::idle() const
{
    // Without a hub this reports idle, which is what keeps the card hidden.
    return !m_hub || m_hub->processingState() == PageManager::ProcessingState::Idle;
}

QString MiniPlayerState::currentId() const
{
    return m_hub && m_hub->hasCurrentSong() ? m_hub->currentSongItem()->id : QString();
}

QString MiniPlayerState::category() const
{
    return m_hub && m_hub->hasCurrentSong() ? m_hub->currentSongItem()->extras.value(ItemKey::category).toString()
                                            : QString();
}

QString MiniPlayerState::title() const
{
    return m_hub && m_hub->hasCurrentSong() ? m_hub->currentSongItem()->title : QString();
}

QString MiniPlayerState::artist() const
{
    return m_hub && m_hub->hasCurrentSong() ? m_hub->currentSongItem()->artist : QString();
}

QString MiniPlayerState::artUri() const
{
    if (!m_hub || !m_hub->hasCurrentSong())
        return QString();
    const auto &art = m_hub->currentSongItem()->artUri;
    return art ? art->toString() : QString();
}

double MiniPlayerState::positionMs() const
{
    return m_hub ? m_hub->progress().currentMs() : 0;
}

double MiniPlayerState::totalMs() const
{
    return m_hub ? m_hub->progress().totalMs() : 0;
}

bool MiniPlayerState::dismissed() const
{
    // The empty test matters: with nothing dismissed and no current item both ids are empty and
    // would compare equal.
    return !m_dismissedId.isEmpty() && m_dismissedId == currentId();
}

bool MiniPlayerState::shown() const
{
    return shows(idle(), m_hub && m_hub->hasCurrentSong(), dismissed());
}

bool MiniPlayerState::shows(bool idle, bool hasItem, bool dismissed)
{
    return !idle && hasItem && !dismissed;
}

// The id comes by value because the coroutine needs its own copy after the co_await, when the
// caller's argument may be gone.
QCoro::Task<> MiniPlayerState::stopOnHub(QString itemId)
{
    QPointer<PageManager> hub(m_hub);
    if (!hub)
        co_return;
    auto stopping = Ticket::whileAlive(this).run(hub->stop());
    const StaleResult<void> stopped = co_await stopping;
    // The card comes back only while the item it showed is still the current one.
    if (stopped && !stopped->ok())
        stopFailed(itemId);
}

void MiniPlayerState::setOpenOnTap(bool v)
{
    assignNotify(this, m_openOnTap, v, &MiniPlayerState::openOnTapChanged);
}

int MiniPlayerState::sliderSeconds(double ms)
{
    // Cuts towards zero: 61999 ms gives 61, and -500 ms gives 0.
    return int(std::trunc(ms / 1000.0));
}

bool MiniPlayerState::sliderShownFor(double positionMs, double totalMs)
{
    // Compares whole seconds, so 10900 ms of 10200 ms still counts as inside (10 <= 10), while
    // 11000 of 10999 does not (11 > 10).
    const int current = sliderSeconds(positionMs);
    return current >= 0 && current <= sliderSeconds(totalMs);
}

QString MiniPlayerState::routeForCategory(const QString &category)
{
    // Tested first, since the two rules below would otherwise send it to a hymn or message page.
    if (category == QLatin1String("bible"))
        return QStringLiteral("/biblePage");
    // Every category that is not a message is a hymn category of the catalog.
    if (!category.isEmpty() && !isMessageCategory(category))
        return QStringLiteral("/play-hymn");
    return QStringLiteral("/play-message");
}

qint64 MiniPlayerState::seekTargetMs(double sliderValue)
{
    // Must come before the integer conversion, which is undefined for NaN and infinity. Otherwise
    // 12.4 gives 12000 and 12.5 gives 13000.
    if (!std::isfinite(sliderValue) || sliderValue < 0)
        return 0;
    return qint64(std::round(sliderValue)) * 1000;
}

MiniPlayerState::Swipe MiniPlayerState::classifySwipe(double dx, double dy, double vx, double vy, double width,
                                                      double height, bool rightToLeft)
{
    // The larger offset picks the axis and a tie goes sideways; a drag judged sideways never
    // becomes a stop, however fast it moves down.
    const bool sideways = std::abs(dx) >= std::abs(dy);
    if (sideways) {
        // On a card 400 wide the offset must exceed 160. A width of zero or less leaves only the
        // fling test.
        const bool far = width > 0 && std::abs(dx) > kSwipeFraction * width;
        const bool fling = std::abs(vx) >= kFlingSpeed && std::abs(vx) > std::abs(vy);
        if (!far && !fling)
            return Swipe::None;
        // A long drag goes by where the card was moved, a short one by its speed: dx = 20 with vx
        // = -900 is Next when reading left to right.
        const double dir = far ? dx : vx;
        // From start to end skips back, the other way forward.
        const bool towardsEnd = rightToLeft ? dir < 0 : dir > 0;
        return towardsEnd ? Swipe::Previous : Swipe::Next;
    }
    // Signed on purpose: only downward movement counts, so an upward drag gives None.
    const bool far = height > 0 && dy > kSwipeFraction * height;
    const bool fling = vy >= kFlingSpeed && vy > std::abs(vx);
    return (far || fling) ? Swipe::Stop : Swipe::None;
}

void MiniPlayerState::sliderMoved(double value)
{
    if (m_hub)
        m_hub->seek(double(seekTargetMs(value)));
}

void MiniPlayerState::tap()
{
    if (!m_openOnTap || !shown())
        return;
    emit openRequested(routeForCategory(category()));
}

MiniPlayerState::Swipe MiniPlayerState::release(double dx, double dy, double vx, double vy, double width, double height,
                                                bool rightToLeft)
{
    // A shown card implies a hub with a current item, so m_hub needs no check below. It also
    // ignores a second release while the card is leaving.
    if (!shown())
        return Swipe::None;
    const Swipe s = classifySwipe(dx, dy, vx, vy, width, height, rightToLeft);
    switch (s) {
    case Swipe::Previous: m_hub->previous(); break;
    case Swipe::Next: m_hub->next(); break;
    case Swipe::Stop: {
        const QString id = currentId();
        changeShown([this, &id] { m_dismissedId = id; });
        // Kept apart from m_dismissedId, which may be cleared when the hub goes idle before the
        // stop runs.
        m_leavingId = id;
        m_leave.start();
        break;
    }
    case Swipe::None: break;
    }
    return s;
}

void MiniPlayerState::cardLeft()
{
    // Lets the stop run once per swipe: a repeated call, or one after the timeout, finds the timer
    // inactive.
    if (!m_leave.isActive())
        return;
    m_leave.stop();
    stopLeft();
}

void MiniPlayerState::stopLeft()
{
    runDetachedTask("stop from the mini player", stopOnHub(m_leavingId));
}

void MiniPlayerState::stopFailed(const QString &itemId)
{
    // A late failure for an earlier swipe must not bring back a card dismissed since for another
    // item.
    if (!dismissed() || itemId != m_dismissedId)
        return;
    changeShown([this] { m_dismissedId.clear(); });
}

} // namespace orv
