/*
 * Finds out where the message databases can be fetched, reports the state of each language's file,
 * and downloads and checks it. Addresses and versions live in the preferences: ensureConfig fills
 * them from the server's settings, and both status and download wait for it before reading them.
 * download refuses an unusable address, then hands runDownload to m_downloads under the normalized
 * language, the key by which progress is also asked for. runDownload fetches the file, records the
 * installed version and switches the sermon service to that language. The content checks are
 * registered by the constructor under the default file names.
 */
#include "features/read/data/sermon_db_downloader.h"

#include <QJsonObject>

#include <cmath>
#include <functional>

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/content_files.h"
#include "features/read/data/read_data_error.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/sql/sql_checks.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

namespace {

// Messages thrown to the caller by download: the first when no address is stored even after
// ensureConfig, the second when the English address is just the Chinese one.
const QString kNoAddress = QStringLiteral("下载地址不可用，请检查网络后重试");
const QString kNoEnglish = QStringLiteral("英文讲道库暂未提供");

bool isEnglishLibrary(const QString &lang)
{
    return lang == QLatin1String("en");
}

// A settings value as text: numbers in decimal, anything else (missing included) empty.
QString settingText(const QJsonObject &o, const char *field)
{
    const QJsonValue v = o.value(QLatin1String(field));
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A version sent as the number 12 becomes "12", so it compares equal to one sent as text.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return {};
}

// An empty text counts as present. ensureConfig relies on this: an English address sent as ""
// stays empty instead of taking the Chinese one.
bool present(const QJsonObject &o, const char *field)
{
    const QJsonValue v = o.value(QLatin1String(field));
    return !v.isUndefined() && !v.isNull();
}

// Opens a downloaded file untrusted and runs the check on its worker under the time bound;
// any failure refuses the file with the reason, led by the interface's words for it (read when
// the check has ended, back on the GUI thread).
QCoro::Task<> verifyContentTables(QString path, QString (S::*refusal)() const,
                                  std::function<void(SqlConnection &)> check)
{
    // The error is kept rather than thrown from the handler because the file must be closed first,
    // and co_await is not allowed inside a catch block.
    std::exception_ptr failed;
    try {
        auto opened = SqliteDatabase::open(path, contentFileOpenOptions());
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        auto checked = db->run([check = std::move(check)](SqlConnection &c) {
            // Declared before the check and in the same job, so the limit covers all of the
            // check's statements and ends with them.
            SqlTimeBound bound(c, kContentCheckTimeLimitMs);
            check(c);
        });
        co_await checked;
    } catch (const std::exception &e) {
        failed = std::make_exception_ptr(
            ReadDataError(QStringLiteral("%1 (%2)").arg((S::of().*refusal)(), QString::fromUtf8(e.what()))));
    }
    // Runs after success and failure alike, so the connection opened for the check is closed
    // before the caller learns the result.
    auto closed = SqliteDatabase::closePath(path);
    co_await closed;
    if (failed)
        std::rethrow_exception(failed);
}

// The named objects must be tables (a view of the name would run whatever its author wrote on
// every read) with the columns the services read.
QCoro::Task<> verifySermonFile(QString path)
{
    return verifyContentTables(std::move(path), &S::notMessageDatabase, [](SqlConnection &c) {
        requireTables(c, {QStringLiteral("sermons"), QStringLiteral("blocks")});
        requireStoredColumns(c, QStringLiteral("sermons"),
                             {QStringLiteral("sermon_id"), QStringLiteral("date_code"), QStringLiteral("title"),
                              QStringLiteral("date_text"), QStringLiteral("sort_date"), QStringLiteral("location")});
        requireStoredColumns(c, QStringLiteral("blocks"),
                             {QStringLiteral("block_id"), QStringLiteral("sermon_id"), QStringLiteral("block_number"),
                              QStringLiteral("block_text")});
        // The schema is tested first, then one row is read with the columns named, so the tables
        // are also queried once. LIMIT 1 keeps this cheap on a large file.
        c.query(QStringLiteral("SELECT sermon_id, date_code, title, date_text, sort_date, "
                               "location FROM sermons LIMIT 1"));
        c.query(QStringLiteral("SELECT block_id, sermon_id, block_number, block_text FROM blocks LIMIT 1"));
    });
}

// Works as verifySermonFile does, for the single table of verse and block id pairs.
QCoro::Task<> verifyCrossrefFile(QString path)
{
    return verifyContentTables(std::move(path), &S::notCrossrefDatabase, [](SqlConnection &c) {
        requireTables(c, {QStringLiteral("crossrefs")});
        requireStoredColumns(c, QStringLiteral("crossrefs"),
                             {QStringLiteral("id"), QStringLiteral("verse_id"), QStringLiteral("block_id")});
        c.query(QStringLiteral("SELECT id, verse_id, block_id FROM crossrefs LIMIT 1"));
    });
}

} // namespace

SermonDbDownloader &SermonDbDownloader::instance()
{
    // The object is created on first use, which also registers the checks, and is deliberately not
    // deleted, so no destructor runs at program exit.
    static SermonDbDownloader *s = new SermonDbDownloader();
    return *s;
}

SermonDbDownloader::SermonDbDownloader()
{
    registerContentChecks();
}

// The checks are keyed by default file name, not by the name taken from an address. runDownload
// passes the same sermonDefaultName to fetchContentDatabase, so the two must stay in step.
void SermonDbDownloader::registerContentChecks()
{
    for (const char *lang : {"zh", "en"})
        setContentCheck(ReadDbPaths::sermonDefaultName(QLatin1String(lang)), verifySermonFile);
    setContentCheck(ReadDbPaths::crossrefsDefaultName(), verifyCrossrefFile);
}

// Asks the server only while no Chinese address is stored; that one key decides for all the
// settings. An answer without it stores an empty text, so the next call asks again. Failures are
// swallowed, so callers must check for an empty address themselves.
QCoro::Task<> SermonDbDownloader::ensureConfig()
{
    Preferences &prefs = Preferences::instance();
    if (!prefs.stringOr(PrefKey::messageZhUrl).isEmpty())
        co_return;
    try {
        auto fetched = BootLoad::fetchData(QStringLiteral("Message.Setting.Wechat"));
        const QJsonValue data = co_await fetched;
        if (!data.isObject())
            co_return;
        const QJsonObject s = data.toObject();
        const QString zhVer = settingText(s, "messageZhVer");
        const QString zhUrl = settingText(s, "messageZhUrl");
        // When the server sends no English value, the Chinese one is stored in its place. The
        // English address then equals the Chinese one, which status and download both recognise as
        // having no English library.
        const QString enVer = present(s, "messageEnVer") ? settingText(s, "messageEnVer") : zhVer;
        const QString enUrl = present(s, "messageEnUrl") ? settingText(s, "messageEnUrl") : zhUrl;
        prefs.setString(PrefKey::messageZhVer, zhVer);
        prefs.setString(PrefKey::messageZhUrl, zhUrl);
        prefs.setString(PrefKey::messageEnVer, enVer);
        prefs.setString(PrefKey::messageEnUrl, enUrl);
        // A cross-reference address that is already stored is kept together with its version; the
        // two are replaced as a pair or not at all.
        if (prefs.stringOr(PrefKey::messageCroUrl).isEmpty()) {
            prefs.setString(PrefKey::messageCroVer, settingText(s, "messageCrossrefsVer"));
            prefs.setString(PrefKey::messageCroUrl, settingText(s, "messageCrossrefsUrl"));
        }
    } catch (const std::exception &) {
        // no network, an error status, another shape: what was stored stays
    }
}

QCoro::Task<SermonDbStatus> SermonDbDownloader::status(QString lang)
{
    auto configured = ensureConfig();
    co_await configured;
    const Preferences &prefs = Preferences::instance();
    SermonDbStatus st;
    const QString url = prefs.stringOr(PrefKey::messageUrl(lang));
    st.version = prefs.stringOr(PrefKey::messageVer(lang));
    st.installedVersion = prefs.stringOr(PrefKey::messageInstalledVer(lang));
    const QString zhUrl = prefs.stringOr(PrefKey::messageZhUrl);
    // The order of the cases matters: without a usable address the state is unavailable even if a
    // file is present, and versions are compared only for a file that is there. Stored version "5"
    // with "4" installed gives updateAvailable; if either is empty, the file counts as ready.
    if (url.isEmpty() || (isEnglishLibrary(lang) && url == zhUrl))
        st.state = SermonDbState::unavailable;
    else if (!ReadDbPaths::sermonPath(lang))
        st.state = SermonDbState::notDownloaded;
    else if (!st.version.isEmpty() && !st.installedVersion.isEmpty() && st.version != st.installedVersion)
        st.state = SermonDbState::updateAvailable;
    else
        st.state = SermonDbState::ready;
    co_return st;
}

bool SermonDbDownloader::isDownloading(const QString &lang) const
{
    // Downloads are filed under the normalized language, so the question must be normalized the
    // same way or a running download would not be found.
    return m_downloads.running(SermonDbService::normalizedLang(lang));
}

double SermonDbDownloader::downloadProgress(const QString &lang) const
{
    return m_downloads.progress(SermonDbService::normalizedLang(lang));
}

// Both refusals are thrown before m_downloads.run is called, so a refused request does not start a
// download.
QCoro::Task<> SermonDbDownloader::download(QString lang, Progress progress)
{
    const QString l = SermonDbService::normalizedLang(lang);
    auto configured = ensureConfig();
    co_await configured;
    const Preferences &prefs = Preferences::instance();
    const QString url = prefs.stringOr(PrefKey::messageUrl(l));
    if (url.isEmpty())
        throw ReadDataError(kNoAddress);
    if (isEnglishLibrary(l) && url == prefs.stringOr(PrefKey::messageZhUrl))
        throw ReadDataError(kNoEnglish);

    // The job captures the language and address by value, so it does not depend on this
    // coroutine's locals.
    auto done = m_downloads.run(
        l, [l, url](Progress report) { return runDownload(l, url, std::move(report)); }, std::move(progress));
    co_await done;
}

QCoro::Task<> SermonDbDownloader::runDownload(QString lang, QString url, Progress report)
{
    try {
        auto fetched = fetchContentDatabase(url, ReadDbPaths::sermonFile(lang), ReadDbPaths::sermonDefaultName(lang),
                                            http::fractionProgress(std::move(report)));
        co_await fetched;
    } catch (const ReadDataError &) {
        // Passed on as it is, ahead of the general handler, so that a derived type such as
        // ReadDbNotReady is not flattened into a plain ReadDataError.
        throw;
    } catch (const HttpError &e) {
        // A failure of the network is told in the interface's words by the screens.
        if (e.isNetworkFailure())
            throw;
        // The server did answer, so its error is wrapped with its own text; only network failures
        // keep the HttpError type by which callers can tell them apart.
        throw ReadDataError(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        throw ReadDataError(QString::fromUtf8(e.what()));
    }
    Preferences &prefs = Preferences::instance();
    // Reached only after a successful fetch. A failed update leaves the old installed version in
    // place, so status does not take the new one for installed.
    prefs.setString(PrefKey::messageInstalledVer(lang), prefs.stringOr(PrefKey::messageVer(lang)));
    try {
        // Comes after the version is recorded, so an error while switching neither undoes that nor
        // makes the finished download look failed.
        auto switched = getIt().get<SermonDbService>().switchLanguage(lang);
        co_await switched;
    } catch (const std::exception &) {
        // the file is in place; a reader reports its own open
    }
}

} // namespace orv
