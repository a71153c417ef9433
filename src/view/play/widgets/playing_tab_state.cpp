/*
 * Turns the hub's current item, repeat state, shuffle flag and progress into the texts, button
 * names and grey flags that QML binds to. Only the hymn flag is stored here; the other getters
 * read the hub afresh, and the constructor wires the hub's signals to the property signals so that
 * bindings read again. Presses and seeks are handed to the hub and change no state of this object.
 */
#include "view/play/widgets/playing_tab_state.h"

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "platform/views/notify.h"
#include "platform/views/time_format.h"

namespace orv {

PlayingTabState::PlayingTabState(QObject *parent) : QObject(parent)
{
    // Both lists are computed from the hymn flag, so its change has to announce them too.
    // Connected before the early return, they work without a hub as well.
    connect(this, &PlayingTabState::hymnChanged, this, &PlayingTabState::detailLinesChanged);
    connect(this, &PlayingTabState::hymnChanged, this, &PlayingTabState::rowButtonsChanged);
    // The hub from the service registry, as every listening surface uses it.
    if (!getIt().isRegistered<PageManager>())
        return;
    m_hub = &getIt().get<PageManager>();
    // One hub signal refreshes six properties, as they are all read from the current item. A
    // further property taken from the item belongs in this list, or its binding goes stale.
    for (auto sig :
         {&PlayingTabState::showCoverChanged, &PlayingTabState::titleChanged, &PlayingTabState::artUriChanged,
          &PlayingTabState::categoryChanged, &PlayingTabState::numberChanged, &PlayingTabState::detailLinesChanged})
        connect(m_hub, &PageManager::currentSongChanged, this, sig);
    connect(m_hub, &PageManager::repeatStateChanged, this, &PlayingTabState::repeatsOneChanged);
    connect(m_hub, &PageManager::repeatStateChanged, this, &PlayingTabState::repeatGreyChanged);
    connect(m_hub, &PageManager::shuffleEnabledChanged, this, &PlayingTabState::shuffleGreyChanged);
    connect(m_hub, &PageManager::progressChanged, this, &PlayingTabState::positionTextChanged);
    connect(m_hub, &PageManager::progressChanged, this, &PlayingTabState::totalTextChanged);
}

void PlayingTabState::setHymn(bool v)
{
    assignNotify(this, m_hymn, v, &PlayingTabState::hymnChanged);
}

// title(), artUri(), extra() and detailLines() rely on this check before they dereference the hub
// and its item.
bool PlayingTabState::showCover() const
{
    return m_hub && m_hub->hasCurrentSong();
}

QString PlayingTabState::title() const
{
    return showCover() ? m_hub->currentSongItem()->title : QString();
}

QString PlayingTabState::artUri() const
{
    if (!showCover())
        return QString();
    // An item may come without art, which gives an empty string, the same as no item.
    const auto &art = m_hub->currentSongItem()->artUri;
    return art ? art->toString() : QString();
}

QString PlayingTabState::extra(const QString &key) const
{
    return showCover() ? m_hub->currentSongItem()->extras.value(key).toString() : QString();
}

// The list has three entries in every case, blank ones included, so a value keeps its row when
// another is missing.
QStringList PlayingTabState::detailLines() const
{
    if (!showCover())
        return {QString(), QString(), QString()};
    const MediaItem &item = *m_hub->currentSongItem();
    if (m_hymn)
        return {item.artist, item.album, extra(ItemKey::license)};
    // For a message: its date code, the speaker and the place.
    return {extra(ItemKey::number), item.artist, extra(ItemKey::license)};
}

QStringList PlayingTabState::rowButtons() const
{
    if (m_hymn)
        return {QStringLiteral("repeat"), QStringLiteral("shuffle")};
    return {QStringLiteral("repeat"), QStringLiteral("listened"), QStringLiteral("favorite"),
            QStringLiteral("shuffle")};
}

bool PlayingTabState::repeatsOne() const
{
    return m_hub && m_hub->repeatState() == PageManager::RepeatState::RepeatSong;
}

// Read together with repeatsOne(): Off gives grey and the plain icon, RepeatSong gives not grey
// and the single-item icon, and any other state gives not grey and the plain icon.
bool PlayingTabState::repeatGrey() const
{
    return !m_hub || m_hub->repeatState() == PageManager::RepeatState::Off;
}

bool PlayingTabState::shuffleGrey() const
{
    return !m_hub || !m_hub->shuffleEnabled();
}

QString PlayingTabState::positionText() const
{
    return formatClockTime(m_hub ? m_hub->progress().currentMs() : 0);
}

QString PlayingTabState::totalText() const
{
    return formatClockTime(m_hub ? m_hub->progress().totalMs() : 0);
}

void PlayingTabState::pressRepeat()
{
    if (m_hub)
        m_hub->repeat();
}

void PlayingTabState::pressShuffle()
{
    if (m_hub)
        m_hub->shuffle();
}

void PlayingTabState::seekTo(double positionMs)
{
    // The finite test comes first because std::max(0.0, NaN) returns 0.0, which would jump to the
    // start. A negative position such as -250 becomes 0.
    if (m_hub && std::isfinite(positionMs))
        m_hub->seek(std::max(0.0, positionMs));
}

} // namespace orv
