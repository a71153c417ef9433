/*
 * Converts between the text-keyed maps of the screens and MediaItem. The two directions are not
 * exact mirrors: reading keeps a fixed set of keys and ignores a duration, while writing adds the
 * duration and repeats the extras at the top level.
 */
#include "audio_helpers/media_item_map.h"

#include <QStringList>
#include <QUrl>

#include "common/item_keys.h"

#include <cmath>

namespace orv {

namespace {

QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // Numbers from QML arrive as reals; ids and numbers are whole.
        const double d = v.toDouble();
        // 42.0 becomes "42", while 1.5 falls through to toString. Below 9e15 a double holds whole
        // numbers exactly and the cast fits; infinity fails the limit.
        if (d == std::floor(d) && std::abs(d) < 9e15)
            return QString::number(qint64(d));
    }
    return v.toString();
}

} // namespace

MediaItem mediaItemFromMap(const QVariantMap &item)
{
    MediaItem m;
    m.id = textOf(item.value(ItemKey::id));
    m.title = textOf(item.value(ItemKey::title));
    m.artist = textOf(item.value(ItemKey::artist));
    m.album = textOf(item.value(ItemKey::album));
    const QString art = textOf(item.value(ItemKey::artUri));
    if (!art.isEmpty()) {
        const QUrl url(art, QUrl::TolerantMode);
        if (url.isValid())
            m.artUri = url;
    }
    static const QStringList keys = {ItemKey::url,      ItemKey::number,  ItemKey::book,
                                     ItemKey::category, ItemKey::license, ItemKey::hymnPic,
                                     ItemKey::lyric1,   ItemKey::lyric2,  ItemKey::playlist};
    for (const QString &k : keys) {
        const QVariant v = item.value(k);
        // Absent and null keys are left out, so an extra's presence means that the map had a
        // value.
        if (v.isValid() && !v.isNull())
            m.extras.insert(k, textOf(v));
    }
    return m;
}

QVariantMap mediaItemToMap(const MediaItem &item)
{
    // The extras go in first, so that the item's own fields win over an extra with the same key.
    QVariantMap m = item.extras;
    m.insert(ItemKey::extras, item.extras);
    m.insert(ItemKey::id, item.id);
    m.insert(ItemKey::title, item.title);
    m.insert(ItemKey::album, item.album);
    m.insert(ItemKey::artist, item.artist);
    m.insert(ItemKey::artUri, item.artUri ? item.artUri->toString() : QString());
    // Microseconds to milliseconds with the fraction kept: 2,500,400 becomes 2500.4.
    if (item.durationUs)
        m.insert(ItemKey::duration, double(*item.durationUs) / 1000.0);
    return m;
}

} // namespace orv
