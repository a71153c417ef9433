#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

#include "db_helpers/content_file_name.h"
#include "platform/network/http_client.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

// The documents folder joined with contentFileName (content_file_name.h); empty when there is no usable name.
QString contentFilePath(const QString &url, const QString &defaultName);
// Whether the file of that address exists. Without a default, an address whose last segment
// is no plain name has no file.
bool contentFileExists(const QString &url, const QString &defaultName = {});

// Downloads a content database: into "<target>.downloading" first; only when that is complete
// and opens as an SQLite database is any open connection of the target closed, its "-wal" and
// "-shm" removed and the target replaced. A failed or cut download keeps the old file, removes
// its partial file, prints "Bible db download failed: <address> - <error>" and gives false.
// A second request for the same target while one runs joins it and gets its result.
// An empty address gives false at once.
QCoro::Task<bool> downloadContentDatabase(QString url, QString defaultName, http::Progress progress = {});
// The same download into an explicit target path, for callers that name their file by a rule of
// their own and show the failure themselves: it prints nothing and throws the error. A second
// request for the same target while one runs joins it (and fails with it).
QCoro::Task<> fetchContentDatabase(QString url, QString targetPath, QString defaultName, http::Progress progress = {});
// Work that must run before any content file is replaced, whoever downloads it: services that
// keep connections or attachments of content files release them here (they reopen on use).
using ContentReplaceHook = std::function<QCoro::Task<>()>;
void addContentReplaceHook(ContentReplaceHook hook);

// A check a downloaded content file must pass, besides being a whole SQLite database, before it
// replaces the working file; it throws to refuse the file. The service that reads a kind of
// file registers its check under the default name that file is downloaded by, so the start-up
// download and the service's own re-download refuse the same files.
using ContentCheck = std::function<QCoro::Task<>(QString path)>;
void setContentCheck(const QString &defaultName, ContentCheck check);
// The time the checks of one downloaded file may take on its connection (opened untrusted, see
// SqlOpenOptions): a file whose schema makes a read run for ever is refused when it is up.
constexpr int kContentCheckTimeLimitMs = 20000;
// The read-only, untrusted open of a downloaded content file, for the checks and the services.
SqlOpenOptions contentFileOpenOptions();
// Throws unless `part` is a whole SQLite database passing the check registered for
// defaultName; then closes any open connection of `target`, removes its journals and puts
// `part` in its place atomically.
QCoro::Task<> verifyAndReplaceContentFile(QString part, QString target, QString defaultName);

// The partial file of a content download is "<target>" followed by one of these: the shared
// download's, and the one a service's own re-download writes under.
inline const QString kContentPartSuffix = QStringLiteral(".downloading");
inline const QString kRedownloadPartSuffix = QStringLiteral(".bible-download");

// Removes what interrupted downloads left (a kill, a crash or a cut during a download) and no
// download of this run writes: the partial files of content downloads in the documents folder
// and of lyric downloads in the temporary folder, with their journals.
QCoro::Task<> removeLeftoverPartialFiles();

// Whether a download into that target file is running.
bool contentDownloadRunning(const QString &targetPath);

// The inactivity time-out of content downloads (tests shorten it).
int contentDownloadTimeoutMs();
void setContentDownloadTimeoutMs(int ms);

// The most a content database download takes: many times the largest real Bible, sermon or
// cross-reference file, so that only an endless or hostile reply reaches it (tests lower it).
constexpr qint64 kMaxContentDatabaseBytes = 1024LL * 1024 * 1024;
qint64 contentDownloadMaxBytes();
void setContentDownloadMaxBytes(qint64 bytes);

} // namespace orv
