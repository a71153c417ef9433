/*
 * Derives each text of the page from one item map on demand; nothing is cached, so replacing the
 * map and emitting itemChanged refreshes all the properties.
 */
#include "features/hymn/hymn_detail_state.h"

#include "common/item_keys.h"
#include "platform/views/notify.h"

namespace orv {

void HymnDetailState::setItem(const QVariantMap &item)
{
    orv::assignNotify(this, m_item, item, &HymnDetailState::itemChanged);
}

QString HymnDetailState::text(const QString &key) const
{
    const QVariant v = m_item.value(key);
    return v.isNull() ? QString() : v.toString();
}

bool HymnDetailState::present(const QString &key) const
{
    // A key that stands with a null value (a JSON null, a NULL column) counts as absent.
    const auto it = m_item.constFind(key);
    return it != m_item.cend() && !it->isNull();
}

QString HymnDetailState::title() const
{
    // Only an absent or null title gives way to the default; an empty title is shown as it is.
    return present(ItemKey::title) ? text(ItemKey::title) : QStringLiteral("赞美诗");
}

QString HymnDetailState::number() const
{
    return text(ItemKey::number);
}

QString HymnDetailState::scoreAddress() const
{
    return text(ItemKey::hymnPic);
}

QString HymnDetailState::lyric1() const
{
    return text(ItemKey::lyric1);
}

QString HymnDetailState::projectionLyric() const
{
    // The same test picks the lyric: lyric1 steps in when lyric2 is absent or null.
    return present(ItemKey::lyric2) ? text(ItemKey::lyric2) : lyric1();
}

} // namespace orv
