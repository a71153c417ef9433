/*
 * Moves this device's records to a server and back. An upload gathers rows from the catalog and
 * user databases into one list and keeps the code the server answers with; a download fetches the
 * list stored under such a code and replaces local rows with it. Each public entry point checks
 * its busy flag, raises it and detaches a coroutine, which lowers it again at the end. The
 * coroutines turn standard exceptions into a failure notice, and after a wait they touch the
 * object only once a ticket shows it still exists.
 */
#include "view/settings/data_sync_state.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/catalog_events.h"
#include "db_helpers/sql_manager.h"
#include "features/read/data/user_annotation_db.h"
#include "generated/l10n.h"
#include "platform/network/http_client.h"
#include "platform/views/notify.h"
#include "platform/async/off_thread.h"
#include "platform/system/memory_release.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"
#include "platform/async/stale_result.h"
#include "view/settings/sync_payload.h"
#include "view/settings/sync_tables.h"
#include "view/settings/sync_writer.h"

Q_DECLARE_LOGGING_CATEGORY(lcDataSync)

namespace orv {

namespace {

// Raised for a reply that parses but lacks the expected shape; as a std::exception it ends in the
// handlers of the two coroutines, like their other failures.
class SyncReplyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Unwraps a reply: {"data":{"id":"7"}} gives {"id":"7"}. A missing key reads as undefined, which
// is no object either, so it throws just as a wrong type does.
QJsonObject replyData(const QJsonValue &reply)
{
    if (!reply.isObject())
        throw SyncReplyError("the reply is not an object");
    const QJsonValue data = reply.toObject().value(QLatin1String("data"));
    if (!data.isObject())
        throw SyncReplyError("the reply holds no object under data");
    return data.toObject();
}

} // namespace

// upload() calls the clock without testing it, so it has to be set from the start. It must count
// from the epoch, because it is compared with a time stored in an earlier run.
DataSyncState::DataSyncState(QObject *parent)
    : QObject(parent), m_sql(&getIt().get<SqlManager>()), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // _fetchListened
    m_codeText = Preferences::instance().stringOr(PrefKey::listenTransfer);
}

void DataSyncState::setUploading(bool on)
{
    assignNotify(this, m_uploading, on, &DataSyncState::uploadingChanged);
}

void DataSyncState::setDownloading(bool on)
{
    assignNotify(this, m_downloading, on, &DataSyncState::downloadingChanged);
}

void DataSyncState::setCodeText(const QString &text)
{
    assignNotify(this, m_codeText, text, &DataSyncState::codeTextChanged);
}

void DataSyncState::copyText()
{
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(m_codeText);
    emit notice(S::of().CopySuccess());
}

// Returns without a signal while an upload runs, since that one emits uploadFinished() itself.
void DataSyncState::upload()
{
    if (m_uploading)
        return;
    // Text that is not a number counts as time 0, long enough ago for the gap check to let the
    // upload through.
    bool ok = false;
    qint64 last = Preferences::instance().stringOr(PrefKey::listenTransferDate).toLongLong(&ok);
    if (!ok)
        last = 0;
    // One reading serves the gap check and the stored date. After an upload at 1000000, a call at
    // 1500000 is refused (500000 is below the gap), while one at 1600000 is exactly 600000 later
    // and goes on.
    const qint64 now = m_clock();
    // A stored time in the future (the clock moved back) refuses too, until it has passed.
    if (now - last < kUploadGapMs) {
        emit notice(S::of().UploadMinutes());
        // A refusal signals an end too, so whoever waits for uploadFinished() is not left waiting.
        emit uploadFinished();
        return;
    }
    // Raised before the task starts, so a second call during its waits is turned away.
    setUploading(true);
    runDetachedTask("upload the records", sendDataAsync(now));
}

QCoro::Task<> DataSyncState::sendDataAsync(qint64 now)
{
    const Ticket self = Ticket::whileAlive(this);
    // Copied before the first wait: the object may be destroyed during one, and the loop below
    // goes on using the pointer.
    SqlManager *sql = m_sql;
    QString shown;
    bool uploaded = false;
    try {
        QList<UnifiedListItem> items;
        for (const QString &table : SyncTables::localTables()) {
            auto read = sql->queryList(table);
            const SqlRows rows = co_await read;
            for (const SqlRow &row : rows)
                items.append(UnifiedListItem{table, row});
        }
        auto opened = UserAnnotationDb::instance();
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        // These items carry the key, not the table name, because SyncPayload::decode() sorts
        // incoming rows by that key.
        for (const QString &key : SyncTables::annotationKeys()) {
            // A placeholder cannot stand for a table name, so the name is put into the text; it
            // comes from SyncTables alone.
            auto read = db->query(QStringLiteral("SELECT * FROM %1").arg(SyncTables::annotationTable(key)));
            const SqlRows rows = co_await read;
            for (const SqlRow &row : rows)
                items.append(UnifiedListItem{key, row});
        }
        // Made anew for each upload and not stored: 42 drawn at time 1600000 gives "421600000".
        // The code to pass on is the one in the reply.
        const QString userId = QString::number(QRandomGenerator::global()->bounded(10000)) + QString::number(now);
        // The list text is megabytes for thousands of rows: it is encoded, and escaped into the
        // body, on a pool thread.
        auto encoded = offThread([items = std::move(items), userId] {
            // The list travels as text, not as a nested array, which matches the download: it
            // refuses a list that is not a string.
            const QJsonObject body{{QStringLiteral("userid"), userId},
                                   {QStringLiteral("list"), QString::fromUtf8(SyncPayload::encode(items))}};
            return QJsonDocument(body).toJson(QJsonDocument::Compact);
        });
        QByteArray body = co_await encoded;
        auto posted = http::post(BootLoad::operationUrl(QStringLiteral("Message.Listened.Save")), std::move(body),
                                 BootLoad::requestTimeoutMs());
        const QByteArray answer = co_await posted;
        const QJsonValue id = replyData(http::parseJson(answer)).value(QLatin1String("id"));
        // A missing or null id is told from one of the wrong type only in the log; either way the
        // upload fails and nothing is stored.
        if (id.isUndefined() || id.isNull())
            throw SyncReplyError("the reply holds no verification code");
        if (!id.isString() || id.toString().trimmed().isEmpty())
            throw SyncReplyError("the verification code is not a text");
        // Stored before the ticket is checked, so a code issued after the page closed is still
        // there for the next constructor to read. The date is the start of this upload, and a
        // failed one leaves it alone.
        Preferences::instance().setString(PrefKey::listenTransfer, id.toString());
        Preferences::instance().setString(PrefKey::listenTransferDate, QString::number(now));
        shown = id.toString();
        uploaded = true;
    } catch (const std::exception &e) {
        qCDebug(lcDataSync) << "upload failed:" << e.what();
    }
    if (!self)
        co_return;
    // A failed upload shows no code: a failure word in its place would be copied and typed in
    // on the other device as if it were one.
    setCodeText(shown);
    if (!uploaded)
        emit notice(S::of().UploadFailed());
    // Lowered before the end is announced, so a handler of uploadFinished() already reads
    // uploading() as false.
    setUploading(false);
    emit uploadFinished();
}

// Stays quiet while a download runs, as that one reports its own result. It only tests the code;
// download() repeats the tests and does the trimming.
bool DataSyncState::checkCode(const QString &code)
{
    if (m_downloading)
        return false;
    if (code.trimmed().isEmpty()) {
        emit notice(S::of().DFailed());
        return false;
    }
    return true;
}

void DataSyncState::download(const QString &code)
{
    if (m_downloading)
        return;
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        emit notice(S::of().DFailed());
        emit downloadFinished();
        return;
    }
    setDownloading(true);
    runDetachedTask("download the records", downloadListenedAsync(trimmed));
}

// The code is taken by value so that it lives in the coroutine frame; a reference could dangle
// after the first wait.
QCoro::Task<> DataSyncState::downloadListenedAsync(QString code)
{
    const Ticket self = Ticket::whileAlive(this);
    bool completed = false;
    std::shared_ptr<const SyncPayload> payload;
    try {
        const QByteArray request =
            QJsonDocument(QJsonObject{{QStringLiteral("userid"), code}}).toJson(QJsonDocument::Compact);
        auto posted = http::post(BootLoad::operationUrl(QStringLiteral("Message.Listened.Get")), request,
                                 BootLoad::requestTimeoutMs());
        QByteArray answer = co_await posted;
        // The reply is megabytes: it is parsed, its list decoded and checked in full, and all of
        // it freed again on a pool thread, before anything is replaced. Only the decoded rows
        // come back, behind a pointer, so nothing large is copied or freed here.
        auto decoded = offThread([answer = std::move(answer)]() mutable {
            // Moved out of the closure so that the bytes die with this call, on the pool thread,
            // and not with the closure later.
            const QByteArray bytes = std::move(answer);
            const QJsonValue list = replyData(http::parseJson(bytes)).value(QLatin1String("list"));
            if (!list.isString())
                throw SyncReplyError("the reply holds no list text");
            // An empty list text would empty every listened mark in the legacy form.
            const QStringList entries = list.toString().split(QLatin1Char(','));
            // Serves both forms: "[]" is one entry that is not blank and passes, while ", ,"
            // splits into blanks only and is refused.
            if (std::all_of(entries.cbegin(), entries.cend(), [](const QString &e) { return e.trimmed().isEmpty(); }))
                throw SyncReplyError("the reply's list text holds nothing");
            return std::make_shared<const SyncPayload>(SyncPayload::decode(list.toString()));
        });
        payload = co_await decoded;
        if (payload->form == SyncPayload::Form::Current) {
            auto local = SqlManager::transaction(
                [payload](CatalogTx &tx) { SyncWriter::replaceLocal(tx.connection(), payload->local); });
            co_await local;
            // A list without a single annotation item leaves the user database untouched.
            if (payload->hasAnnotations) {
                auto notes = UserAnnotationDb::transaction(
                    [payload](SqlConnection &c) { SyncWriter::restoreAnnotations(c, payload->annotations); });
                co_await notes;
            }
        } else {
            auto marks = SqlManager::transaction(
                [payload](CatalogTx &tx) { SyncWriter::replaceListened(tx.connection(), payload->legacyNumbers); });
            co_await marks;
        }
        // Announced only once the writes have been waited for, so a listener that reads again
        // finds the new rows; a failure above skips it.
        for (const QString &table : SyncTables::localTables())
            CatalogEvents::announce(table);
        completed = true;
    } catch (const std::exception &e) {
        qCDebug(lcDataSync) << "download failed:" << e.what();
    }
    // Thousands of rows are freed on a pool thread, not in a GUI frame; then what the reply took,
    // stored or refused, goes back to the system instead of staying with the process.
    auto released = offThread([held = std::move(payload)]() mutable {
        // Frees the rows only if this is the last share, which is why the pointer is moved in and
        // not copied.
        held.reset();
        returnFreedMemory();
        return true;
    });
    // Stands outside the try block and before the ticket check, so it runs after a failure and
    // after the page has closed as well.
    co_await released;
    if (!self)
        co_return;
    emit notice(completed ? S::of().DCompleted() : S::of().DFailed());
    setDownloading(false);
    emit downloadFinished();
}

} // namespace orv
