#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantList>

#include <optional>

namespace orv {

// The saved Bible queue: the recorded chapters of the saved item's book (id = book × 1000 +
// chapter) and the position of the saved chapter among them. None when the version's file is
// missing or unreadable, or the book has no recordings.
struct BibleRestoredQueue
{
    QVariantList items;
    int index = 0;
};
QCoro::Task<std::optional<BibleRestoredQueue>> bibleQueueForSavedItem(QString version, qint64 savedId);

// Hands "bible-<version>" list keys of the saved playing state to the restore at start.
void registerBibleQueueRestore();

} // namespace orv
