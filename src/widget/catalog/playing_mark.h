#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "widget/catalog/catalog_row_list.h"

namespace orv {

// Which row of a list shows the now-playing equaliser. `current` is the hub's current item as
// its currentSong map ({} when there is none). The same message started from another list is
// not marked, because the item's list key must be this list's.
class PlayingMark
{
public:
    // The field that identifies the row: the id for most lists, the number for the play history
    // (whose rows are re-inserted under a new id each time).
    enum class Field { Id, Number };

    static bool rowMarked(const QVariantMap &current, const CatalogRow &row, const QString &listKey,
                          Field field = Field::Id);
    // The indexes of the rows rowMarked marks, with the current item read once rather than for
    // each row (lists of thousands of rows do this on the GUI thread at every change).
    static QList<int> markedRows(const QVariantMap &current, const CatalogRowList &rows, const QString &listKey,
                                 Field field = Field::Id);
    // A row of the list of years: the current item belongs to that year and was started from
    // that year's list.
    static bool yearMarked(const QVariantMap &current, const QString &year);
    static QString yearListKey(const QString &year);
};

} // namespace orv
