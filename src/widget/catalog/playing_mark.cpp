/*
 * Decides which rows match the current item, first by its playlist key and then by id or number.
 * rowMarked tests one row, and markedRows applies the same rule to a whole list, so a change to
 * the rule belongs in both. yearMarked compares the album and the key that yearListKey builds.
 */
#include "widget/catalog/playing_mark.h"

#include "common/item_keys.h"

namespace orv {

bool PlayingMark::rowMarked(const QVariantMap &current, const CatalogRow &row, const QString &listKey, Field field)
{
    if (current.isEmpty() || !current.contains(ItemKey::playlist))
        return false;
    if (current.value(ItemKey::playlist).toString() != listKey)
        return false;
    // The contains test keeps a missing number from reading as an empty string and marking a row
    // whose number is empty.
    if (field == Field::Number)
        return current.contains(ItemKey::number) && current.value(ItemKey::number).toString() == row.number;
    return current.value(ItemKey::id).toString() == QString::number(row.id);
}

QList<int> PlayingMark::markedRows(const QVariantMap &current, const CatalogRowList &rows, const QString &listKey,
                                   Field field)
{
    QList<int> out;
    if (current.isEmpty() || !current.contains(ItemKey::playlist))
        return out;
    if (current.value(ItemKey::playlist).toString() != listKey)
        return out;
    if (field == Field::Number) {
        if (!current.contains(ItemKey::number))
            return out;
        // The list gives its text as UTF-8, so the loop compares bytes and makes no string for a
        // row.
        const QByteArray number = current.value(ItemKey::number).toString().toUtf8();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.bytes(i, CatalogRowList::Number) == number)
                out.append(i);
        return out;
    }
    // A row's id matches when the current id is exactly its decimal text ("042" matches none).
    const QString id = current.value(ItemKey::id).toString();
    bool isNumber = false;
    const qint64 value = id.toLongLong(&isNumber);
    // Converting back rejects text that parses but is written differently: " 7" gives 7, whose
    // text "7" is not " 7".
    if (!isNumber || QString::number(value) != id)
        return out;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.id(i) == value)
            out.append(i);
    return out;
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
    // The year "1965" gives "message-1965"; yearMarked finds a year's item only if its list was
    // started under this key.
    return QStringLiteral("message-") + year;
}

} // namespace orv
