/*
 * Fetches content databases and installs them under their final names. A transfer runs from
 * fetchShared through performFetch, which downloads into a partial file beside the target, to
 * verifyAndReplaceContentFile, which checks that file and moves it over the working one. The
 * function-local statics hold the shared state: running transfers, replace hooks, registered
 * checks and the two download limits. They have no lock of their own, so calls have to come from
 * one thread. The working file stays usable until the new one has passed its checks.
 */
#include "db_helpers/content_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <memory>

#include "common/pref_keys.h"
#include "db_helpers/content_file_name.h"
#include "platform/files/preferences.h"
#include "db_helpers/sql_manager.h"
#include "platform/files/file_replace.h"
#include "platform/files/folders.h"
#include "platform/files/partial_files.h"
#include "platform/sql/sql_checks.h"
#include "platform/sql/sqlite_db.h"
#include "platform/async/stale_result.h"

namespace orv {

namespace {

int &contentTimeoutSetting()
{
    static int ms = http::kDownloadTimeoutMs;
    return ms;
}

qint64 &maxBytesSetting()
{
    static qint64 bytes = kMaxContentDatabaseBytes;
    return bytes;
}

// Keyed by the full target path as text. An entry stands from before the transfer starts until its
// result is known; fetchShared joins on it, and removeReplacedName leaves a file alone while it
// has one.
QHash<QString, QFuture<void>> &running()
{
    static QHash<QString, QFuture<void>> r;
    return r;
}

QList<ContentReplaceHook> &replaceHooks()
{
    static QList<ContentReplaceHook> hooks;
    return hooks;
}


void printFailure(const QString &url, const QString &error)
{
    const QByteArray line =
        (QStringLiteral("Bible db download failed: ") + url + QStringLiteral(" - ") + error + QLatin1Char('\n'))
            .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// The results are ignored, so a file that does not exist is no error. The journals go too, because
// SQLite would try to apply a leftover one to the next database written at this path.
void removeWithJournals(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

// Throws unless the file is a whole SQLite database: the header, a query through a read-only
// untrusted open under the time bound, and a size that matches its page count (a cut file
// fails).
QCoro::Task<> verifySqliteFile(QString path)
{
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the downloaded file cannot be read");
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            throw std::runtime_error("the downloaded file is not an SQLite database");
    }
    // C++ does not allow co_await inside a catch block. The error is kept here so that the
    // connection can be closed below on success and failure alike, before the file is moved or
    // removed.
    std::exception_ptr failed;
    try {
        auto opened = SqliteDatabase::open(path, contentFileOpenOptions());
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        auto pages = db->run([](SqlConnection &c) {
            SqlTimeBound bound(c, kContentCheckTimeLimitMs);
            return c.query(QStringLiteral("SELECT (SELECT page_count FROM pragma_page_count()) * "
                                          "(SELECT page_size FROM pragma_page_size()) AS bytes, "
                                          "(SELECT count(*) FROM sqlite_master) AS objects"));
        });
        const SqlRows r = co_await pages;
        // An empty result reads as 0 and is refused. With 100 pages of 4096 bytes, expected is
        // 409600: a file of 300000 bytes is refused, one of 409600 or more passes. The objects
        // count is not used, but it makes the query read the schema table too.
        const qint64 expected = r.value(0).value(QStringLiteral("bytes")).toLongLong();
        if (expected <= 0 || QFileInfo(path).size() < expected)
            throw std::runtime_error("the downloaded database is incomplete");
    } catch (...) {
        failed = std::current_exception();
    }
    auto closed = SqliteDatabase::closePath(path);
    co_await closed;
    if (failed)
        std::rethrow_exception(failed);
}

// Once a kind's file is installed under a new name (its address changed), the file it was
// installed under before goes, unless it is still some content database's file by the stored
// addresses or a download writes it.
QCoro::Task<> removeReplacedName(QString target, QString defaultName)
{
    Preferences &prefs = Preferences::instance();
    const QString key = PrefKey::installedContentFile(defaultName);
    const QString name = QFileInfo(target).fileName();
    const QString before = prefs.stringOr(key);
    // The new name is stored before any early return, so the next installation compares with this
    // one even when nothing is removed now.
    prefs.setString(key, name);
    // The stored name is checked as a plain file name before it is joined to the folder, so a
    // value with separators cannot lead to a file elsewhere. The comparison ignores case because
    // "A.db" and "a.db" can be the same file, which has just been installed.
    if (before.isEmpty() || before.compare(name, Qt::CaseInsensitive) == 0 || !isPlainContentFileName(before)
        || isContentFileNameInUse(before))
        co_return;
    const QString old = QFileInfo(target).dir().filePath(before);
    if (running().contains(old) || !QFileInfo(old).isFile())
        co_return;
    // Windows does not delete a file that is still open, so the connection is closed first.
    auto closed = SqliteDatabase::closePath(old);
    co_await closed;
    removeWithJournals(old);
}

QHash<QString, ContentCheck> &contentChecks()
{
    static QHash<QString, ContentCheck> checks;
    return checks;
}

// Throws on any failure, after removing the partial file; the working file stays.
QCoro::Task<> performFetch(QString url, QString target, QString defaultName, http::Progress progress)
{
    const QString part = target + kContentPartSuffix;
    // Held until this coroutine ends, cleanup after a failure included, so that
    // removeLeftoverPartialFiles passes over a partial file still being written.
    const files::PartialFileClaim claim(part);
    std::exception_ptr failed;
    try {
        removeWithJournals(part); // what an interrupted run left behind
        auto fetched = http::download(QUrl(url), part, progress, contentTimeoutSetting(), maxBytesSetting());
        co_await fetched;
        auto replaced = verifyAndReplaceContentFile(part, target, defaultName);
        co_await replaced;
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        removeWithJournals(part);
        std::rethrow_exception(failed);
    }
}

// One transfer per target file: a second request joins the running one.
QCoro::Task<> fetchShared(QString url, QString target, QString defaultName, http::Progress progress)
{
    // There is no suspension between this test and the insert below, so two requests for one
    // target cannot both start a transfer. A joiner's own address, default name and progress
    // callback are not used.
    if (running().contains(target)) {
        // A copy of the future, because the entry is removed from the map while the joiner waits.
        QFuture<void> joined = running().value(target);
        co_await joined;
        co_return;
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    running().insert(target, promise->future());
    std::exception_ptr failed;
    try {
        auto work = performFetch(url, target, defaultName, std::move(progress));
        co_await work;
    } catch (...) {
        failed = std::current_exception();
    }
    // The entry goes before the promise is finished. A joiner that wakes up and asks again then
    // starts a new transfer instead of joining the one that has ended.
    running().remove(target);
    // The exception has to be set before finish(), since a finished promise takes no more results.
    if (failed)
        promise->setException(failed);
    promise->finish();
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace

SqlOpenOptions contentFileOpenOptions()
{
    SqlOpenOptions o;
    o.readOnly = true;
    o.untrusted = true;
    return o;
}

// One check is kept per default name: a later one replaces the earlier, and an empty function
// removes it.
void setContentCheck(const QString &defaultName, ContentCheck check)
{
    if (check)
        contentChecks().insert(defaultName, std::move(check));
    else
        contentChecks().remove(defaultName);
}

QCoro::Task<> verifyAndReplaceContentFile(QString part, QString target, QString defaultName)
{
    auto verified = verifySqliteFile(part);
    co_await verified;
    // Without a registered check, value() gives an empty function and the step is skipped. The
    // copy lives until its task has ended, which a lambda coroutine needs because its captures
    // live in the function object.
    if (const ContentCheck check = contentChecks().value(defaultName)) {
        auto checked = check(part);
        co_await checked;
    }
    // Only the main file is moved, so journals that the checks left beside the partial file would
    // stay behind.
    QFile::remove(part + QStringLiteral("-wal"));
    QFile::remove(part + QStringLiteral("-shm"));
    // The loop runs over a copy, because a hook may suspend and the list can grow meanwhile.
    const QList<ContentReplaceHook> hooks = replaceHooks();
    for (const ContentReplaceHook &hook : hooks) {
        try {
            auto released = hook();
            co_await released;
        } catch (...) {
            // releasing is best effort; the replace below reports what matters
        }
    }
    // The old database goes only now; an open connection of it is closed first, and its
    // journals with it, so they cannot be applied to the new file.
    auto closed = SqliteDatabase::closePath(target);
    co_await closed;
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    QString moveError;
    if (!files::replaceFile(part, target, &moveError))
        throw std::runtime_error(moveError.toStdString());
    // This comes after the move, so a failed replacement leaves the file under the earlier name in
    // place.
    auto cleared = removeReplacedName(target, defaultName);
    co_await cleared;
}

QString contentFilePath(const QString &url, const QString &defaultName)
{
    const QString name = contentFileName(url, defaultName);
    return name.isEmpty() ? QString() : QDir(folders::documentsDir()).filePath(name);
}

bool contentFileExists(const QString &url, const QString &defaultName)
{
    // Without an address the answer is false even when a file with the default name lies in the
    // folder.
    if (url.isEmpty())
        return false;
    const QString path = contentFilePath(url, defaultName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QCoro::Task<> removeLeftoverPartialFiles()
{
    auto documents =
        files::removeUnclaimedPartialFiles(folders::documentsDir(), {kContentPartSuffix, kRedownloadPartSuffix});
    co_await documents;
    auto temporary = files::removeUnclaimedPartialFiles(folders::temporaryDir(), {kContentPartSuffix});
    co_await temporary;
}

bool contentDownloadRunning(const QString &targetPath)
{
    return running().contains(targetPath);
}

int contentDownloadTimeoutMs()
{
    return contentTimeoutSetting();
}

// The value is read when performFetch starts its download, so a new limit counts from the next
// transfer on.
void setContentDownloadTimeoutMs(int ms)
{
    contentTimeoutSetting() = ms;
}

qint64 contentDownloadMaxBytes()
{
    return maxBytesSetting();
}

void setContentDownloadMaxBytes(qint64 bytes)
{
    maxBytesSetting() = bytes;
}

// Hooks run in the order they were added and are not taken out again, so whatever a hook captures
// must stay valid for later replacements.
void addContentReplaceHook(ContentReplaceHook hook)
{
    if (hook)
        replaceHooks().append(std::move(hook));
}

// Joining compares paths as text, so callers must spell the same target the same way.
QCoro::Task<> fetchContentDatabase(QString url, QString targetPath, QString defaultName, http::Progress progress)
{
    if (targetPath.isEmpty())
        throw std::runtime_error("the address names no usable file");
    auto work = fetchShared(url, targetPath, defaultName, std::move(progress));
    co_await work;
}

QCoro::Task<bool> downloadContentDatabase(QString url, QString defaultName, http::Progress progress)
{
    if (url.isEmpty())
        co_return false;
    const QString target = contentFilePath(url, defaultName);
    if (target.isEmpty()) {
        printFailure(url, QStringLiteral("the address names no usable file"));
        co_return false;
    }
    // A joiner leaves the diagnostic line to the download it joined.
    const bool joined = running().contains(target);
    std::exception_ptr failed;
    try {
        auto work = fetchShared(url, target, defaultName, std::move(progress));
        co_await work;
    } catch (...) {
        failed = std::current_exception();
    }
    // joined was read before the wait; by now fetchShared has removed the entry, and the map could
    // no longer tell the two cases apart.
    if (failed && !joined)
        printFailure(url, errorWords(failed));
    co_return !failed;
}

} // namespace orv
