#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <functional>

#include "platform/sql/sqlite_db.h"

namespace orv {

// The saved playing state of the playBack row.
struct SavedPlayback
{
    qint64 id = 0;
    QString time;
    QString playingList;
    QString repeatState;
    QString shuffleMode;
};

// Rebuilds the list a saved list key names and loads it paused at the saved entry and second.
// The returned task completes once the list's rows have been read; loading it into the player
// then runs on its own. Failures are logged and restore nothing.
QCoro::Task<> restoreLastQueue(SqlRows playBackRows);

// A restorer for list keys starting with a prefix the built-in lists do not cover ("bible-").
// It gets the saved state and the rest of the key; its task must complete once its reads are
// done, and it hands its items to playerPlayBack itself (startRestoredQueue does that).
using QueueRestorer = std::function<QCoro::Task<>(SavedPlayback saved, QString rest)>;
void registerQueueRestorer(const QString &prefix, QueueRestorer restorer);

// Starts loading a rebuilt list (without waiting) at the entry whose id is the saved one (the
// first entry when none is). An empty list restores nothing.
void startRestoredQueue(const SavedPlayback &saved, QVariantList items, int index);
// Position of the first item whose "id" text equals `id`; 0 when none does.
int indexOfSavedId(const QVariantList &items, qint64 id);

// ECMAScript encodeURI: every UTF-8 byte outside letters, digits and ;,/?:@&=+$-_.!~*'()#
// becomes %XX (a percent sign too).
QString encodeUri(const QString &text);

// Installs the restore (and the audio back-end step) into the start-up task.
void installPlaybackStartupHooks();

} // namespace orv
