/*
 * Opens the Bible database of a version, answers queries for books, verses and audio timing, and
 * downloads fresh copies. Reads go through database, which finds the file and opens it read-only
 * on each call. A new copy travels from redownload through m_downloads to runDownload, which
 * fetches into a part file and has it checked before it replaces the working one. The check is
 * verifyBibleFile, registered by process before it makes the service. A start-up download of the
 * same file is waited for, not run alongside.
 */
#include "features/bible/services/bible_db_service.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include "common/pref_keys.h"
#include "features/bible/utils/bible_timestamp_parser.h"
#include "platform/files/folders.h"
#include "platform/network/http_client.h"
#include "platform/files/preferences.h"

#include "common/service_locator.h"
#include "db_helpers/content_files.h"
#include "platform/files/file_replace.h"
#include "platform/files/partial_files.h"
#include "platform/sql/sql_checks.h"

namespace orv {

namespace {

const QString kMissingPrefix = QStringLiteral("圣经数据库不存在：");
const QString kBadAddress = QStringLiteral("下载地址无效，请重启 App 后重试");

// A downloaded file: read-only and untrusted (its schema runs nothing of its author's).
SqlOpenOptions readOnly()
{
    return contentFileOpenOptions();
}

// SQLite types each value and not just the column, so text or null can turn up where a number is
// expected. Such a value gives none here, where toLongLong alone would quietly give 0.
std::optional<qint64> intValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return std::nullopt;
}

// The verses of a chapter; a row without a verse number carries nothing to show.
QList<BibleVerse> versesFrom(const SqlRows &rows)
{
    QList<BibleVerse> out;
    out.reserve(rows.size());
    for (const SqlRow &r : rows) {
        const auto verse = intValue(r.value(QStringLiteral("verse")));
        if (!verse)
            continue;
        // The start time is 0 at this point; loadChapter fills it in where a time stamp exists.
        out.append(BibleVerse{int(*verse), r.value(QStringLiteral("verse_text")).toString(), 0});
    }
    return out;
}

// None covers both an unknown book and a number that is no integer; the callers in this file treat
// the two alike.
std::optional<qint64> bookNumberOn(SqlConnection &c, const QString &bookName)
{
    const SqlRows rows = c.query(QStringLiteral("SELECT book_number FROM bible_books WHERE book_name = ?"), {bookName});
    if (rows.isEmpty())
        return std::nullopt;
    return intValue(rows.first().value(QStringLiteral("book_number")));
}

// The audio table is keyed by book number, so the name is turned into one first. None means an
// unknown book or a chapter without an audio row.
std::optional<SqlRow> audioRowOn(SqlConnection &c, const QString &bookName, int chapter)
{
    const auto book = bookNumberOn(c, bookName);
    if (!book)
        return std::nullopt;
    const SqlRows rows = c.query(
        QStringLiteral("SELECT * FROM bible_audio_timestamps WHERE book_number = ? AND chapter = ?"), {*book, chapter});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// The address a version downloads from, or why it cannot be used.
QUrl checkedAddress(const QString &address)
{
    // StrictMode reports a malformed address as invalid; the default mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString path = url.path();
    const QString last = path.section(u'/', -1);
    // The ending is tested twice, on the whole address and on the last part of its path. An
    // address ending in a.db?x=1 fails the first test; one ending in get?f=a.db passes it and
    // fails the second, since the path ends in get.
    if (address.isEmpty() || !address.toLower().endsWith(QStringLiteral(".db")) || !url.isValid()
        || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || last.isEmpty()
        || !last.toLower().endsWith(QStringLiteral(".db")))
        throw BibleDbError(BibleDbError::Kind::BadAddress, kBadAddress);
    return url;
}

// The empty suffix is the database itself, the others are the files SQLite keeps beside it. They
// have to go together: an old journal next to a new database of the same name could be played into
// it. Removing a file that does not exist does no harm.
void removeBibleWithJournals(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Throws unless the file is a whole SQLite database holding the tables and columns this
// service reads, with at least one book: a valid database that is no Bible (an error page
// saved as SQLite, another content database) must not replace a working Bible.
QCoro::Task<> verifyBibleFile(QString path)
{
    SqlOpenOptions ro = readOnly();
    // A catch block cannot contain co_await, so the error is held here until the file has been
    // closed below.
    std::exception_ptr failed;
    try {
        auto opened = SqliteDatabase::open(path, ro);
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        auto checked = db->run([](SqlConnection &c) {
            // The named objects must be tables: a view of the name would run whatever its
            // author wrote on every read, an endless recursive one for ever. The time bound
            // stops anything else that runs too long.
            SqlTimeBound bound(c, kContentCheckTimeLimitMs);
            requireTables(c, {QStringLiteral("bible_books"), QStringLiteral("bible_verses"),
                              QStringLiteral("bible_audio_timestamps")});
            requireStoredColumns(
                c, QStringLiteral("bible_books"),
                {QStringLiteral("book_number"), QStringLiteral("book_name"), QStringLiteral("total_chapters")});
            requireStoredColumns(c, QStringLiteral("bible_verses"),
                                 {QStringLiteral("id"), QStringLiteral("book_name"), QStringLiteral("chapter"),
                                  QStringLiteral("verse"), QStringLiteral("verse_text")});
            requireStoredColumns(c, QStringLiteral("bible_audio_timestamps"),
                                 {QStringLiteral("book_number"), QStringLiteral("chapter"), QStringLiteral("audio_url"),
                                  QStringLiteral("timestamps")});
            // A sound file answers with a single row, ok; a damaged one with descriptions of the
            // damage. The value is taken by the first key, so the name of the column does not
            // matter.
            const SqlRows integrity = c.query(QStringLiteral("PRAGMA quick_check"));
            if (integrity.isEmpty()
                || integrity.first().value(integrity.first().firstKey()).toString() != QStringLiteral("ok"))
                throw BibleDbError(BibleDbError::Kind::Other, QStringLiteral("the downloaded database is damaged"));
            // One row is enough to tell a Bible with books from an empty one.
            const SqlRows books =
                c.query(QStringLiteral("SELECT book_number, book_name, total_chapters FROM bible_books LIMIT 1"));
            // The rows are not looked at: the two statements only have to run, so empty verse and
            // audio tables pass.
            c.query(QStringLiteral("SELECT id, book_name, chapter, verse, verse_text FROM bible_verses LIMIT 1"));
            c.query(QStringLiteral("SELECT book_number, chapter, audio_url, timestamps FROM "
                                   "bible_audio_timestamps LIMIT 1"));
            if (books.isEmpty())
                throw BibleDbError(BibleDbError::Kind::Other, QStringLiteral("the downloaded Bible has no books"));
        });
        co_await checked;
    } catch (const BibleDbError &) {
        // Kept with its own kind and text, unlike the errors below, which are wrapped.
        failed = std::current_exception();
    } catch (const std::exception &e) {
        failed = std::make_exception_ptr(BibleDbError(
            BibleDbError::Kind::Other,
            QStringLiteral("the downloaded file is not a Bible database (%1)").arg(QString::fromUtf8(e.what()))));
    }
    // Closed after success and failure alike, so no connection opened here still holds the file
    // when the caller replaces or deletes it.
    auto closed = SqliteDatabase::closePath(path);
    co_await closed;
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace

// Creates the one instance on the first call; a local static is initialised once even if several
// threads arrive together. The checks are registered before the service exists, so a download it
// starts finds them in place. The object is not deleted, so its destructor does not run at exit.
BibleDbService &BibleDbService::process()
{
    static BibleDbService *s = [] {
        registerContentChecks();
        return new BibleDbService();
    }();
    return *s;
}

// The locator is given the instance from process and makes none of its own, so both ways lead to
// the same object and the same running downloads.
void BibleDbService::registerIn(ServiceLocator &registry)
{
    registry.registerLazySingleton<BibleDbService>([] { return &process(); });
}

void BibleDbService::registerContentChecks()
{
    // The check is filed under the default file name, and runDownload passes that same name when
    // it asks for the replacement. The two have to agree.
    for (const char *version : {"ckjv", "kjv"})
        setContentCheck(defaultFileName(QLatin1String(version)), verifyBibleFile);
}

// Anything but kjv gets the ckjv file, so an unknown version still has a name.
QString BibleDbService::defaultFileName(const QString &version)
{
    return version == QStringLiteral("kjv") ? QStringLiteral("bible-kjv.db") : QStringLiteral("bible-ckjv.db");
}

QString BibleDbService::fileName(const QString &version)
{
    return contentFileName(Preferences::instance().stringOr(PrefKey::bibleUrl(version)), defaultFileName(version));
}

// Worked out from the stored address on each call and not kept, so a newly stored address counts
// from the next call on. The result can be empty, which database, joinDownload and runDownload
// test for.
QString BibleDbService::filePath(const QString &version)
{
    return contentFilePath(Preferences::instance().stringOr(PrefKey::bibleUrl(version)), defaultFileName(version));
}

bool BibleDbService::dbExists(const QString &version) const
{
    // False for a folder and for an empty path as well, so those count as absent too.
    return QFileInfo(filePath(version)).isFile();
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> BibleDbService::database(QString version)
{
    const QString v = resolve(version);
    // If this is empty, the error below names the default file, as there is no actual one to name.
    const QString path = filePath(v);
    // Looked at on every call: a failed open is not remembered, and a file that has arrived
    // since is found.
    if (!QFileInfo(path).isFile())
        throw BibleDbError(BibleDbError::Kind::Missing,
                           kMissingPrefix + (path.isEmpty() ? defaultFileName(v) : fileName(v)));
    // Reached only when the file is there, so a missing one gives the readable error above and not
    // one from SQLite.
    auto opened = SqliteDatabase::open(path, readOnly());
    co_return co_await opened;
}

QCoro::Task<> BibleDbService::switchVersion(QString version)
{
    // Set before the open, so the version stays chosen even when its file is missing and the open
    // throws.
    m_version = version;
    auto opened = database(version);
    co_await opened;
}

QCoro::Task<SqlRows> BibleDbService::getBooks(QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    // The picker takes its order from this sort and falls back to the first row, the book with the
    // lowest number.
    auto rows = db->query(QStringLiteral("SELECT * FROM bible_books ORDER BY book_number ASC"));
    co_return co_await rows;
}

// An unknown book or chapter gives 0 and not an error; a missing file still throws from database.
QCoro::Task<int> BibleDbService::getVerseCount(QString bookName, int chapter, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    auto q = db->query(QStringLiteral("SELECT COUNT(*) AS c FROM bible_verses WHERE book_name = ? AND chapter = ?"),
                       {bookName, chapter});
    const SqlRows rows = co_await q;
    if (rows.isEmpty())
        co_return 0;
    co_return int(intValue(rows.first().value(QStringLiteral("c"))).value_or(0));
}

// The start times stay 0 here; loadChapter is the call that adds them.
QCoro::Task<QList<BibleVerse>> BibleDbService::getVerses(QString bookName, int chapter, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    auto q = db->query(QStringLiteral("SELECT * FROM bible_verses WHERE book_name = ? AND "
                                      "chapter = ? ORDER BY verse ASC"),
                       {bookName, chapter});
    const SqlRows rows = co_await q;
    co_return versesFrom(rows);
}

QCoro::Task<std::optional<qint64>> BibleDbService::getBookNumber(QString bookName, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    // The name is captured by value, because the lambda runs on the database's worker while this
    // coroutine waits.
    auto q = db->run([bookName](SqlConnection &c) { return bookNumberOn(c, bookName); });
    co_return co_await q;
}

QCoro::Task<std::optional<SqlRow>> BibleDbService::getAudioInfo(QString bookName, int chapter, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    auto q = db->run([bookName, chapter](SqlConnection &c) { return audioRowOn(c, bookName, chapter); });
    co_return co_await q;
}

QCoro::Task<SqlRows> BibleDbService::getAudioChapters(QString bookName, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    // Both statements run in one step on one connection, so no other call comes between finding
    // the number and reading its rows. An unknown book gives an empty list.
    auto q = db->run([bookName](SqlConnection &c) -> SqlRows {
        const auto book = bookNumberOn(c, bookName);
        if (!book)
            return {};
        return c.query(QStringLiteral("SELECT * FROM bible_audio_timestamps WHERE book_number = ? "
                                      "ORDER BY chapter ASC"),
                       {*book});
    });
    co_return co_await q;
}

// A chapter without rows comes back with its number and no verses, which is not treated as an
// error.
QCoro::Task<BibleChapter> BibleDbService::loadChapter(QString bookName, int chapter, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    // One step on the worker, so the verses and their timing come from the same file; the
    // time stamps are read there too (a chapter's text can hold tens of thousands).
    auto q = db->run([bookName, chapter](SqlConnection &c) {
        const SqlRows verses = c.query(QStringLiteral("SELECT * FROM bible_verses WHERE book_name = ? AND "
                                                      "chapter = ? ORDER BY verse ASC"),
                                       {bookName, chapter});
        const std::optional<SqlRow> audio = audioRowOn(c, bookName, chapter);
        BibleChapter out;
        out.number = chapter;
        out.verses = versesFrom(verses);
        if (audio) {
            // Depends on the address alone: a row with an empty address gives false, yet its time
            // stamps are still applied below.
            out.hasAudio = !audio->value(QStringLiteral("audio_url")).toString().isEmpty();
            const VerseStarts starts =
                BibleTimestampParser::parse(audio->value(QStringLiteral("timestamps")).toString());
            if (!starts.isEmpty()) {
                // With stamps for verses 1 and 3, verse 2 keeps its start of 0. withStart hands
                // back a verse, so the result is assigned to the element.
                for (BibleVerse &v : out.verses) {
                    if (starts.contains(v.verse))
                        v = v.withStart(starts.value(v.verse));
                }
            }
        }
        return out;
    });
    co_return co_await q;
}

// None when the verse is not there or its id is no integer.
QCoro::Task<std::optional<qint64>> BibleDbService::getVerseId(QString bookName, int chapter, int verse, QString version)
{
    auto opened = database(version);
    auto db = co_await opened;
    auto q = db->query(QStringLiteral("SELECT id FROM bible_verses WHERE book_name = ? AND "
                                      "chapter = ? AND verse = ? LIMIT 1"),
                       {bookName, chapter, verse});
    const SqlRows rows = co_await q;
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return intValue(rows.first().value(QStringLiteral("id")));
}

QCoro::Task<QHash<QString, QString>> BibleDbService::getVerseTexts(QString version, QList<BibleVerseRef> refs)
{
    // Nothing asked for, or no file for the version, gives an empty map, where database would
    // throw for a missing file.
    QHash<QString, QString> out;
    if (refs.isEmpty() || !dbExists(version))
        co_return out;
    // The references are grouped by book, so each book costs one statement. Three references to
    // chapters 3, 3 and 5 of one book become one book with the chapters 3 and 5. Whole chapters
    // are read, so the map can hold more verses than were asked for.
    QStringList books;
    QHash<QString, QList<int>> chapters;
    for (const BibleVerseRef &r : refs) {
        // Has to be tested before the operator[] below, which adds the key and would make the book
        // look known.
        if (!chapters.contains(r.bookName))
            books << r.bookName;
        QList<int> &list = chapters[r.bookName];
        if (!list.contains(r.chapter))
            list << r.chapter;
    }
    auto opened = database(version);
    auto db = co_await opened;
    auto q = db->run([books, chapters](SqlConnection &c) {
        QHash<QString, QString> texts;
        for (const QString &book : books) {
            // Holds at least one number, because a book enters the list together with its first
            // chapter; an empty IN () does not arise.
            QStringList numbers;
            for (int ch : chapters.value(book))
                numbers << QString::number(ch);
            // Only integers are written into the statement; the book name is bound.
            const SqlRows rows = c.query(QStringLiteral("SELECT chapter, verse, verse_text FROM bible_verses WHERE "
                                                        "book_name = ? AND chapter IN (%1)")
                                             .arg(numbers.join(u',')),
                                         {book});
            for (const SqlRow &r : rows) {
                // The key is book, chapter and verse, such as Genesis|1|3. Giving arg all three at
                // once fills them in a single pass, so a %2 inside a book name would be left as it
                // is.
                texts.insert(QStringLiteral("%1|%2|%3")
                                 .arg(book, r.value(QStringLiteral("chapter")).toString(),
                                      r.value(QStringLiteral("verse")).toString()),
                             r.value(QStringLiteral("verse_text")).toString());
            }
        }
        return texts;
    });
    out = co_await q;
    co_return out;
}

bool BibleDbService::isDownloading(const QString &version) const
{
    // Ours, or the start-up check's download of the same file.
    const QString v = resolve(version);
    return m_downloads.running(v) || contentDownloadRunning(filePath(v));
}

// True means a download was found and has ended, false that there was none to wait for. Our own
// downloads are asked first, since they can pass steps on to progress. An error of the start-up
// download reaches the caller.
QCoro::Task<bool> BibleDbService::joinDownload(QString version, Progress progress)
{
    const QString v = resolve(version);
    auto ours = m_downloads.join(v, std::move(progress));
    if (co_await ours)
        co_return true;
    const QString target = filePath(v);
    if (target.isEmpty() || !contentDownloadRunning(target))
        co_return false;
    // The start-up check's download: joined (a joiner sees no steps), never fetched twice.
    auto joined =
        fetchContentDatabase(Preferences::instance().stringOr(PrefKey::bibleUrl(v)), target, defaultFileName(v));
    co_await joined;
    co_return true;
}

// Asks our own downloads only, not the start-up check's. The options sheet takes a value below 0
// as no download.
double BibleDbService::downloadProgress(const QString &version) const
{
    return m_downloads.progress(resolve(version));
}

QCoro::Task<> BibleDbService::redownload(QString version, Progress progress)
{
    const QString address = Preferences::instance().stringOr(PrefKey::bibleUrl(version));
    // Called for its exception alone: an unusable address ends the call here, before the current
    // version changes or a signal goes out.
    checkedAddress(address);
    m_version = version;

    auto done = m_downloads.run(
        version,
        [this, version, address](Progress report) {
        emit downloadingChanged(version, true);
        return runDownload(version, address, std::move(report));
        },
        std::move(progress),
        [this, version](std::exception_ptr failed) {
        // The end is announced after success and failure alike, and before databaseReplaced, so a
        // listener that reloads on the second signal has already been told that the download is
        // over.
        emit downloadingChanged(version, false);
        if (!failed)
            emit databaseReplaced(version);
    });
    co_await done;
    // The new file opens, or its error reaches the caller.
    auto opened = database(version);
    co_await opened;
}

// Fetches the file beside the working one, has it checked and lets it take the place. Whatever
// goes wrong during the fetch or the replacement, the part file is removed and the error thrown on
// to the caller.
QCoro::Task<> BibleDbService::runDownload(QString version, QString url, Progress report)
{
    const QString target = filePath(version);
    // Without a target the part name below would be the bare suffix, a file in whatever folder is
    // current.
    if (target.isEmpty())
        throw BibleDbError(BibleDbError::Kind::BadAddress, kBadAddress);
    if (contentDownloadRunning(target)) {
        // The start-up check is fetching the same file: let it finish first, so the two never
        // replace the file under each other; the fresh copy below is still ours to check.
        auto joined = downloadContentDatabase(url, defaultFileName(version));
        co_await joined;
    }
    // Each step goes two ways: to report, for those waiting on this run, and out as a signal with
    // the version, by which the options sheet picks its own. report is moved in, so the lambda
    // owns it for as long as the fetch holds the lambda.
    auto step = [this, version, report = std::move(report)](double p) {
        report(p);
        emit downloadProgressChanged(version, p);
    };
    // A name of its own, so a start-up download that begins meanwhile cannot clear it.
    const QString part = target + kRedownloadPartSuffix;
    // A local of the coroutine, so the claim lasts through the fetch, the check and the clean-up.
    const files::PartialFileClaim claim(part);
    // Clears what an interrupted run may have left, so an old journal cannot be played into the
    // new file.
    removeBibleWithJournals(part);
    // Collects the error of whichever branch is taken, so the clean-up stands in one place and
    // runs before the rethrow.
    std::exception_ptr failed;
    try {
        // Bounded in time and size, so an answer that stalls or does not end cannot hold the run
        // open for good.
        auto fetched = http::download(QUrl(url), part, http::fractionProgress(std::move(step)),
                                      contentDownloadTimeoutMs(), contentDownloadMaxBytes());
        co_await fetched;
        // Only a whole Bible replaces the working file (the check registered below).
        auto replaced = verifyAndReplaceContentFile(part, target, defaultFileName(version));
        co_await replaced;
    } catch (const BibleDbError &) {
        // Already has its kind and message, for instance from the check, so it goes on unchanged.
        failed = std::current_exception();
    } catch (const HttpError &e) {
        // A failure of the network is told in the interface's words by the screens.
        failed = e.isNetworkFailure()
                     ? std::current_exception()
                     : std::make_exception_ptr(BibleDbError(BibleDbError::Kind::Other, QString::fromUtf8(e.what())));
    } catch (const std::exception &e) {
        // Errors of files or of the database arrive here and become kind Other with their own
        // text.
        failed = std::make_exception_ptr(BibleDbError(BibleDbError::Kind::Other, QString::fromUtf8(e.what())));
    } catch (...) {
        // A foreign exception has no text to carry over, so it is passed on as it is.
        failed = std::current_exception();
    }
    if (failed) {
        // Takes the journals along with the part file; the working database lies under another
        // name and is not touched here.
        removeBibleWithJournals(part);
        std::rethrow_exception(failed);
    }
}

} // namespace orv
