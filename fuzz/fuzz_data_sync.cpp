// A downloaded sync list as the data sync applies it: decoded and checked in full, then written
// into the real catalog and user databases (SQLite files in a temporary documents folder, each
// through its worker) inside one transaction per database, as the sync page does. A list that
// can't be decoded changes nothing; a write that fails leaves every row of the database as it
// was (the transaction rolls all of it back); one that succeeds stores no more rows than the
// list gave, and a table the list gave no row for ends empty.
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QCoroTask>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "db_helpers/sql_manager.h"
#include "features/read/data/user_annotation_db.h"
#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_error.h"
#include "view/settings/sync_payload.h"
#include "view/settings/sync_tables.h"
#include "view/settings/sync_writer.h"

using orv::SqlManager;

namespace {

using Counts = QHash<QString, qint64>;

template <typename T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(task);
}

// QCoro's waitFor does not hand a task's exception back (its event loop never quits): the
// write is awaited here and its failure turned into false.
QCoro::Task<bool> attempt(QCoro::Task<> write)
{
    try {
        co_await write;
    } catch (const orv::SqlError &) {
        co_return false;
    }
    co_return true;
}

bool written(QCoro::Task<> write)
{
    auto task = attempt(std::move(write));
    return QCoro::waitFor(task);
}

Counts localCounts()
{
    return wait(SqlManager::transaction([](orv::CatalogTx &tx) {
        Counts c;
        for (const QString &t : orv::SyncTables::localTables())
            c.insert(t, tx.connection()
                            .query(QStringLiteral("SELECT count(*) AS n FROM %1").arg(t))
                            .value(0)
                            .value(QStringLiteral("n"))
                            .toLongLong());
        return c;
    }));
}

Counts noteCounts()
{
    return wait(orv::UserAnnotationDb::transaction([](orv::SqlConnection &conn) {
        Counts c;
        for (const QString &k : orv::SyncTables::annotationKeys()) {
            const QString t = orv::SyncTables::annotationTable(k);
            c.insert(k, conn.query(QStringLiteral("SELECT count(*) AS n FROM %1").arg(t))
                            .value(0)
                            .value(QStringLiteral("n"))
                            .toLongLong());
        }
        return c;
    }));
}

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "data sync: %s\n", what);
        abort();
    }
}

} // namespace


extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Counts localBefore = localCounts();
    const Counts notesBefore = noteCounts();

    orv::SyncPayload payload;
    try {
        payload = orv::SyncPayload::decode(text);
    } catch (const orv::SyncFormatError &) {
        check(localCounts() == localBefore && noteCounts() == notesBefore, "a list that failed to decode changed rows");
        return 0;
    }

    if (payload.form == orv::SyncPayload::Form::Current) {
        bool failed = !written(SqlManager::transaction(
            [&payload](orv::CatalogTx &tx) { orv::SyncWriter::replaceLocal(tx.connection(), payload.local); }));
        const Counts after = localCounts();
        if (failed) {
            check(after == localBefore, "a failed write kept part of its rows");
        } else {
            for (const QString &t : orv::SyncTables::localTables())
                check(after.value(t) <= payload.local.value(t).size(), "more rows stored than the list gave");
        }
        if (payload.hasAnnotations) {
            failed = !written(orv::UserAnnotationDb::transaction(
                [&payload](orv::SqlConnection &c) { orv::SyncWriter::restoreAnnotations(c, payload.annotations); }));
            const Counts notes = noteCounts();
            if (failed) {
                check(notes == notesBefore, "a failed restore kept part of its rows");
            } else {
                for (const QString &k : orv::SyncTables::annotationKeys())
                    check(notes.value(k) <= payload.annotations.value(k).size(),
                          "more notes stored than the list gave");
            }
        } else {
            check(noteCounts() == notesBefore, "a list without notes changed the notes");
        }
    } else {
        const bool failed = !written(SqlManager::transaction([&payload](orv::CatalogTx &tx) {
            orv::SyncWriter::replaceListened(tx.connection(), payload.legacyNumbers);
        }));
        const Counts after = localCounts();
        if (failed)
            check(after == localBefore, "a failed legacy write kept part of its rows");
        else
            check(after.value(QStringLiteral("listened")) <= payload.legacyNumbers.size(), "more numbers than given");
    }
    return 0;
}
