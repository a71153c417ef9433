#include "view/play/widgets/playing_tab_model.h"

#include <cmath>

namespace orv {

PlayingTabModel::PlayingTabModel(QObject *parent) : QObject(parent) {}

#define ORV_SETTER(Name, member, signal)                                                          \
    void PlayingTabModel::Name(const decltype(member) &v)                                         \
    {                                                                                             \
        if (member == v)                                                                          \
            return;                                                                               \
        member = v;                                                                               \
        emit signal();                                                                            \
    }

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
    return m_repeat == Repeat::RepeatSong ? QStringLiteral("repeat_one") : QStringLiteral("repeat");
}

QString PlayingTabModel::formatTime(double ms)
{
    if (!std::isfinite(ms) || ms < 0)
        ms = 0;
    const qint64 total = qint64(ms / 1000.0);
    const qint64 h = total / 3600, m = (total / 60) % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace orv
