#include "features/hymn/hymn_detail_state.h"

#include "common/item_keys.h"
#include "platform/notify.h"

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

QString HymnDetailState::title() const
{
    return m_item.contains(ItemKey::title) ? text(ItemKey::title) : QStringLiteral("赞美诗");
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
    return m_item.contains(ItemKey::lyric2) ? text(ItemKey::lyric2) : lyric1();
}

} // namespace orv
