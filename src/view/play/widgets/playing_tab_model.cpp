/*
 * Mirrors the hub's current item, repeat and shuffle modes and progress into members that the
 * playing tab reads. attachHub() connects the hub's signals to readItem() and readHub(), which
 * pull the values and pass them to setters that signal only on a difference. The press and seek
 * methods send requests to the hub and leave the members alone, so a new state shows once the hub
 * reports it. The remaining methods turn the members into lines, button names, an icon name and
 * time texts.
 */
#include "view/play/widgets/playing_tab_model.h"

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"

namespace orv {

PlayingTabModel::PlayingTabModel(QObject *parent) : QObject(parent)
{
    // The hub from the service registry, as every listening surface uses it.
    if (getIt().isRegistered<PageManager>())
        attachHub(&getIt().get<PageManager>());
}

void PlayingTabModel::attachHub(PageManager *hub)
{
    // Attaching the same hub again would double its connections, and each signal would then be
    // handled twice.
    if (!hub || m_hub == hub)
        return;
    m_hub = hub;
    connect(hub, &PageManager::currentSongChanged, this, &PlayingTabModel::readItem);
    connect(hub, &PageManager::repeatStateChanged, this, &PlayingTabModel::readHub);
    connect(hub, &PageManager::shuffleEnabledChanged, this, &PlayingTabModel::readHub);
    connect(hub, &PageManager::progressChanged, this, &PlayingTabModel::readHub);
    // The signals tell only of later changes, so the present state is read once here; both calls
    // need m_hub set.
    readItem();
    readHub();
}

void PlayingTabModel::readItem()
{
    const auto &item = m_hub->currentSongItem();
    // A missing item or a missing key both give an empty string, so a previous item's number or
    // license does not linger.
    const auto extra = [&item](const char *key) {
        return item ? item->extras.value(QString::fromLatin1(key)).toString() : QString();
    };
    setTitle(item ? item->title : QString());
    setArtist(item ? item->artist : QString());
    setAlbum(item ? item->album : QString());
    setArtUri(item && item->artUri ? item->artUri->toString() : QString());
    setNumber(extra("number"));
    setLicense(extra("license"));
    // Comes last, so that when an item arrives its texts are in place before detailLines() starts
    // to show them.
    setHasItem(item.has_value());
}

// Serves three hub signals by reading everything again. The setters drop equal values, so a
// progress tick does not announce repeat or shuffle.
void PlayingTabModel::readHub()
{
    switch (m_hub->repeatState()) {
    case PageManager::RepeatState::Off:
        setRepeat(Repeat::Off);
        break;
    case PageManager::RepeatState::RepeatSong:
        setRepeat(Repeat::RepeatSong);
        break;
    case PageManager::RepeatState::RepeatPlaylist:
        setRepeat(Repeat::RepeatPlaylist);
        break;
    }
    setShuffle(m_hub->shuffleEnabled());
    const ProgressBarState p = m_hub->progress();
    setPositionMs(p.currentMs());
    setBufferedMs(p.bufferedMs());
    setTotalMs(p.totalMs());
}

void PlayingTabModel::pressRepeat()
{
    if (m_hub)
        m_hub->repeat();
}

void PlayingTabModel::pressShuffle()
{
    if (m_hub)
        m_hub->shuffle();
}

void PlayingTabModel::seekTo(double positionMs)
{
    // NaN and infinity are ignored, while a negative position becomes 0. There is no upper limit
    // here.
    if (m_hub && std::isfinite(positionMs))
        m_hub->seek(std::max(0.0, positionMs));
}

// Takes the type from the member itself and passes it by const reference, which spares a string
// copy when the value has not changed.
#define ORV_SETTER(Name, member, signal)                                                          \
    void PlayingTabModel::Name(const decltype(member) &v)                                         \
    {                                                                                             \
        if (member == v)                                                                          \
            return;                                                                               \
        member = v;                                                                               \
        emit signal();                                                                            \
    }

// Neither readItem() nor readHub() sets this; it comes from outside and decides the detail lines
// and the row of buttons.
void PlayingTabModel::setHymn(bool v)
{
    if (m_hymn != v) {
        m_hymn = v;
        emit changed();
    }
}
void PlayingTabModel::setHasItem(bool v)
{
    if (m_hasItem != v) {
        m_hasItem = v;
        emit changed();
    }
}
ORV_SETTER(setTitle, m_title, changed)
ORV_SETTER(setArtist, m_artist, changed)
ORV_SETTER(setAlbum, m_album, changed)
ORV_SETTER(setNumber, m_number, changed)
ORV_SETTER(setLicense, m_license, changed)
ORV_SETTER(setArtUri, m_artUri, changed)
void PlayingTabModel::setRepeat(Repeat v)
{
    if (m_repeat != v) {
        m_repeat = v;
        emit changed();
    }
}
void PlayingTabModel::setShuffle(bool v)
{
    if (m_shuffle != v) {
        m_shuffle = v;
        emit changed();
    }
}
void PlayingTabModel::setPositionMs(double v)
{
    if (m_positionMs != v) {
        m_positionMs = v;
        emit progressChanged();
    }
}
void PlayingTabModel::setBufferedMs(double v)
{
    if (m_bufferedMs != v) {
        m_bufferedMs = v;
        emit progressChanged();
    }
}
void PlayingTabModel::setTotalMs(double v)
{
    if (m_totalMs != v) {
        m_totalMs = v;
        emit progressChanged();
    }
}

#undef ORV_SETTER

QStringList PlayingTabModel::detailLines() const
{
    // Three entries come back in each case, blank ones without an item, so the number of lines
    // stays the same.
    if (!m_hasItem)
        return {QString(), QString(), QString()};
    if (m_hymn)
        return {m_artist, m_album, m_license};
    // For a message: its date code, the speaker and the place.
    return {m_number, m_artist, m_license};
}

QStringList PlayingTabModel::rowButtons() const
{
    if (m_hymn)
        return {QStringLiteral("repeat"), QStringLiteral("shuffle")};
    return {QStringLiteral("repeat"), QStringLiteral("listened"), QStringLiteral("favorite"),
            QStringLiteral("shuffle")};
}

QString PlayingTabModel::repeatIcon() const
{
    // Off and RepeatPlaylist share an icon, so the icon alone does not tell them apart.
    return m_repeat == Repeat::RepeatSong ? QStringLiteral("repeat_one") : QStringLiteral("repeat");
}

QString PlayingTabModel::formatTime(double ms)
{
    if (!std::isfinite(ms) || ms < 0)
        ms = 0;
    // Fractions of a second are cut: 59999 ms shows 0:59. For 3725000 ms the total is 3725, so h =
    // 1, m = 62 % 60 = 2 and s = 5, shown as 1:02:05.
    const qint64 total = qint64(ms / 1000.0);
    const qint64 h = total / 3600, m = (total / 60) % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    // Below an hour the minutes are not padded: 65000 ms gives 1:05.
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace orv
