#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

#include "platform/sql/sqlite_db.h"

namespace orv {

// The start-up task: started once by the entry point and never awaited.
//  1. the audio back end (sysInitAudioHook),
//  2. initSettings,
//  3. the playBack rows handed to the restore of the last queue (sysInitRestoreHook),
//  4. BootLoad::hymns, 5. BootLoad::checkMessage.
QCoro::Task<> sysInit();

// Writes the 19 start-up defaults once per installation, guarded by "hasSettings".
QCoro::Task<> initSettings();

// The start-up defaults in their order (key, value): ORV_STARTUP_PREFERENCES of common/pref_keys.h.
const QList<QPair<QString, QString>> &startupDefaults();

// Step 1: configures the audio back end before any source is loaded. Set by the playback
// side; nothing by default.
std::function<void()> &sysInitAudioHook();

// Step 3: receives the rows of playBack. The task it returns must complete once the restore
// has issued its reads of the catalog tables (they then reach the database before the catalog
// reloads of steps 4 and 5); the rest of the restore runs on its own. Its failures stay with
// it. Set by the playback side; nothing by default.
using RestoreHook = std::function<QCoro::Task<>(SqlRows playBackRows)>;
RestoreHook &sysInitRestoreHook();

} // namespace orv
