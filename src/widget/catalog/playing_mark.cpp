#include "widget/catalog/playing_mark.h"

#include "common/item_keys.h"

namespace orv {

bool PlayingMark::rowMarked(const QVariantMap &current, const CatalogRow &row, const QString &listKey,
                            Field field)
{
    if (current.isEmpty() || !current.contains(ItemKey::playlist))
        return false;
    if (current.value(ItemKey::playlist).toString() != listKey)
        return false;
    if (field == Field::Number)
        return current.contains(ItemKey::number) && current.value(ItemKey::number).toString() == row.number;
    return current.value(ItemKey::id).toString() == QString::number(row.id);
}

bool PlayingMark::yearMarked(const QVariantMap &current, const QString &year)
{
    if (current.isEmpty() || !current.contains(ItemKey::playlist))
        return false;
    return current.value(ItemKey::album).toString() == year
        && current.value(ItemKey::playlist).toString() == yearListKey(year);
}

QString PlayingMark::yearListKey(const QString &year)
{
    return QStringLiteral("message-") + year;
}

} // namespace orv
