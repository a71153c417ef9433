/*
 * Runs SQLite statements for callers that wait on futures, with the wrapper around the C calls and
 * the per-path databases together. SqlConnection prepares, binds and steps a statement and turns a
 * failing step into SqlError. SqliteDatabase passes such calls as jobs to its single worker
 * thread, and results and exceptions travel back through the future from submit(). A registry maps
 * a path to its database from the start of open() until close() or a failed open takes it out.
 * Statements run on the worker, while the registry is unlocked and must be used from one thread.
 */
#include "platform/sqlite_db.h"

#include <QLoggingCategory>
#include <QMutex>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcSql, "orvella.sql", QtWarningMsg)

namespace orv {

namespace {

QHash<QString, std::shared_ptr<SqliteDatabase>> &registry()
{
    static QHash<QString, std::shared_ptr<SqliteDatabase>> r;
    return r;
}

// Call it before anything else uses the handle, since the next SQLite call may replace the
// message. The SQL is cut to 200 characters.
QString errorText(sqlite3 *db, const QString &sql)
{
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
    if (!sql.isEmpty())
        msg += QStringLiteral(" (in: %1)").arg(sql.left(200));
    return msg;
}

// Owns a prepared statement so that a throw during binding or stepping still finalizes it.
// Finalizing null, as after a failed prepare, does nothing. Pass it by reference: a copy would
// finalize the same statement twice.
struct Statement
{
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void prepareAndBind(sqlite3 *db, Statement &st, const QString &sql, const QVariantList &args)
{
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.stmt, nullptr);
    if (rc != SQLITE_OK)
        throw SqlError(errorText(db, sql), rc);
    // Without this check SQLite would read parameters left unbound as NULL. Two question marks and
    // one argument throw "1 values bound to 2 parameters".
    const int expected = sqlite3_bind_parameter_count(st.stmt);
    if (expected != args.size())
        throw SqlError(QStringLiteral("%1 values bound to %2 parameters (in: %3)")
                           .arg(args.size())
                           .arg(expected)
                           .arg(sql.left(200)));
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &v = args.at(i);
        const int idx = i + 1;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st.stmt, idx);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st.stmt, idx, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(st.stmt, idx, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st.stmt, idx, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is gone before the statement
            // is stepped.
            rc = sqlite3_bind_blob64(st.stmt, idx, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        // Types not listed above, strings among them, are bound as the text toString() gives.
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(st.stmt, idx, t.constData(), sqlite3_uint64(t.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
        if (rc != SQLITE_OK)
            throw SqlError(errorText(db, sql), rc);
    }
}

// The value follows the type SQLite holds in this row, not the column's declared type, so one
// column can give different QVariant types. Text and blobs are copied with their byte length, as
// SQLite's pointers last only until the next step; NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
            sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

} // namespace

SqlError::SqlError(const QString &message, int code)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

// Takes no arguments and drops any rows, but sql may hold several statements; those before a
// failing one stay done unless a transaction is open.
void SqlConnection::exec(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : errorText(m_db, {});
        sqlite3_free(err);
        throw SqlError(msg + QStringLiteral(" (in: %1)").arg(sql.left(200)), rc);
    }
}

SqlRows SqlConnection::query(const QString &sql, const QVariantList &args)
{
    Statement st;
    prepareAndBind(m_db, st, sql, args);
    SqlRows rows;
    const int n = sqlite3_column_count(st.stmt);
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(sqlite3_column_name(st.stmt, i));
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw SqlError(errorText(m_db, sql), rc);
        // Rows are keyed by column name, so of two columns with the same name the later wins:
        // SELECT 1 AS x, 2 AS x gives x = 2.
        SqlRow row;
        for (int i = 0; i < n; ++i)
            row.insert(names.at(i), columnValue(st.stmt, i));
        rows.append(std::move(row));
    }
    return rows;
}

qint64 SqlConnection::execute(const QString &sql, const QVariantList &args)
{
    Statement st;
    prepareAndBind(m_db, st, sql, args);
    int rc;
    // Rows, such as those of a RETURNING clause, are discarded; the loop goes on because the
    // statement is finished only at SQLITE_DONE.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw SqlError(errorText(m_db, sql), rc);
    // After a statement other than INSERT, UPDATE or DELETE this is still the count of the last
    // one of those.
    return sqlite3_changes64(m_db);
}

qint64 SqlConnection::insert(const QString &sql, const QVariantList &args)
{
    execute(sql, args);
    // An insert that adds no row, such as an ignored duplicate, leaves the id of an earlier one
    // here.
    return sqlite3_last_insert_rowid(m_db);
}

int SqlConnection::userVersion()
{
    const SqlRows r = query(QStringLiteral("PRAGMA user_version"));
    return r.isEmpty() ? 0 : r.first().value(QStringLiteral("user_version")).toInt();
}

void SqlConnection::rollbackQuietly()
{
    // The result is ignored: SQLite may have rolled back by itself already, and transaction() must
    // rethrow the first error, not one from here.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteDatabase::SqliteDatabase(QString path, SqlOpenOptions options)
    : m_path(std::move(path)), m_options(std::move(options))
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

SqliteDatabase::~SqliteDatabase()
{
    // The open job holds a raw pointer to this object, so the pool must be idle before the members
    // go.
    m_pool.waitForDone();
    if (m_db)
        sqlite3_close_v2(m_db);
}

SqlConnection &SqliteDatabase::connection()
{
    if (m_closed)
        throw SqlError(QStringLiteral("database %1 is closed").arg(m_path));
    if (!m_conn)
        throw SqlError(m_openError.isEmpty() ? QStringLiteral("database %1 is not open").arg(m_path)
                                             : m_openError);
    return *m_conn;
}

void SqliteDatabase::openOnWorker()
{
    const QByteArray p = m_path.toUtf8();
    const int flags = m_options.readOnly ? SQLITE_OPEN_READONLY
                                         : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_openError = QStringLiteral("cannot open %1: %2").arg(m_path, errorText(db, {}));
        sqlite3_close_v2(db);
        throw SqlError(m_openError, rc);
    }
    sqlite3_busy_timeout(db, 5000);
    auto conn = std::make_unique<SqlConnection>(db);
    try {
        // A file that is not a database fails here rather than on the first real statement.
        conn->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!m_options.readOnly) {
            // Done before the transaction below, since SQLite can't switch to WAL inside one.
            conn->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            conn->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        if (m_options.version > 0 && !m_options.readOnly) {
            conn->transaction([this](SqlConnection &c) {
                const int old = c.userVersion();
                if (old == m_options.version)
                    return;
                // SQLite reports 0 for a file whose version was never set, so that is taken as
                // new. With version 3, a file at 1 goes to onUpgrade(c, 1, 3) and one at 4 returns
                // unstamped.
                if (old == 0) {
                    if (m_options.onCreate)
                        m_options.onCreate(c);
                } else if (old < m_options.version) {
                    if (m_options.onUpgrade)
                        m_options.onUpgrade(c, old, m_options.version);
                } else {
                    return; // a newer file: leave it as it is
                }
                c.exec(QStringLiteral("PRAGMA user_version = %1").arg(m_options.version));
            });
        }
    } catch (const std::exception &e) {
        m_openError = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromUtf8(e.what()));
        // m_conn and m_db were never set, so connection() answers later jobs with m_openError.
        conn.reset();
        sqlite3_close_v2(db);
        throw SqlError(m_openError);
    }
    m_db = db;
    m_conn = std::move(conn);
}

void SqliteDatabase::closeOnWorker()
{
    // Being set on the worker, this refuses only jobs queued after the close; earlier ones have
    // run.
    m_closed = true;
    m_conn.reset();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabase::open(const QString &path,
                                                                  SqlOpenOptions options)
{
    std::shared_ptr<SqliteDatabase> db = registry().value(path);
    if (!db) {
        db = std::shared_ptr<SqliteDatabase>(new SqliteDatabase(path, std::move(options)));
        registry().insert(path, db);
        auto promise = std::make_shared<QPromise<void>>();
        db->m_opened = promise->future();
        promise->start();
        db->m_pool.start([raw = db.get(), promise] {
            try {
                raw->openOnWorker();
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    }
    QFuture<void> opened = db->m_opened;
    std::exception_ptr failed;
    try {
        co_await opened;
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        if (registry().value(path) == db)
            registry().remove(path);
        std::rethrow_exception(failed);
    }
    co_return db;
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::openedAt(const QString &path)
{
    return registry().value(path);
}

QCoro::Task<> SqliteDatabase::close()
{
    // Removed before the wait, so an open() during it starts a fresh connection. The pointer test
    // spares an entry that already belongs to another database.
    if (registry().value(m_path).get() == this)
        registry().remove(m_path);
    auto self = shared_from_this();
    auto drained = submit([self](SqlConnection &) {});
    // Throws when the open failed or the database is already closed, and closeOnWorker() is then
    // not queued.
    co_await drained;
    // The no-op above ran after everything queued before it; now close on the worker.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    m_pool.start([self, promise] {
        self->closeOnWorker();
        promise->finish();
    });
    co_await done;
}

QCoro::Task<> SqliteDatabase::closePath(const QString &path)
{
    if (auto db = registry().value(path)) {
        try {
            co_await db->close();
        } catch (...) {
            // closing a connection whose open failed has nothing to release
        }
    }
}

QCoro::Task<> SqliteDatabase::closeAll()
{
    const auto all = registry().values();
    for (const auto &db : all) {
        try {
            co_await db->close();
        } catch (...) {
        }
    }
}

QCoro::Task<SqlRows> SqliteDatabase::query(QString sql, QVariantList args)
{
    // The job holds its own copies of sql and args, as it runs later on the worker.
    auto done = submit([sql, args](SqlConnection &c) { return c.query(sql, args); });
    co_return co_await done;
}

QCoro::Task<qint64> SqliteDatabase::execute(QString sql, QVariantList args)
{
    auto done = submit([sql, args](SqlConnection &c) { return c.execute(sql, args); });
    co_return co_await done;
}

QCoro::Task<qint64> SqliteDatabase::insert(QString sql, QVariantList args)
{
    auto done = submit([sql, args](SqlConnection &c) { return c.insert(sql, args); });
    co_return co_await done;
}

void probeSqliteInMemory()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw SqlError(QStringLiteral("the SQLite library does not load"));
    }
    sqlite3_close(db);
}

} // namespace orv
