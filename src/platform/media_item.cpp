/*
 * Flattens an item into one map; the fixed fields go in after the extras, so an extras entry keyed
 * like a field written here gives way to it.
 */
#include "platform/media_item.h"

#include "common/item_keys.h"

namespace orv {

QVariantMap MediaItem::toVariantMap() const
{
    QVariantMap m = extras;
    m.insert(ItemKey::extras, extras);
    m.insert(ItemKey::id, id);
    m.insert(ItemKey::title, title);
    m.insert(ItemKey::album, album);
    m.insert(ItemKey::artist, artist);
    m.insert(ItemKey::artUri, artUri ? artUri->toString() : QString());
    if (durationUs)
        m.insert(ItemKey::duration, double(*durationUs) / 1000.0);
    return m;
}

} // namespace orv
