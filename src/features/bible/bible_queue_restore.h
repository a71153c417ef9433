#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "features/bible/bible_chapter_queue.h"

namespace orv {

// The saved Bible queue: the recorded chapters of the saved item's book and the position of the
// saved chapter among them. None when the version's file is missing or unreadable, or the book
// has no recordings.
QCoro::Task<std::optional<BibleChapterQueue>> bibleQueueForSavedItem(QString version, qint64 savedId);

// Hands "bible-<version>" list keys of the saved playing state to the restore at start.
void registerBibleQueueRestore();

} // namespace orv
