/*
 * Keeps open SQLite connections in a map by path and runs their work on a one-thread pool per
 * database. open() puts the object in the map, then queues openOnWorker() and waits; query,
 * execute and insert are wrapped by submit(), whose job asks connection() for the handle and sends
 * the result or exception back through a future. close() queues closeOnWorker() behind the work
 * already there. The map has no lock, so its users must share one thread, while the connection
 * belongs to the worker.
 */
#include "platform/sql/sqlite_db.h"

#include "platform/sql/sql_like.h"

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

} // namespace

SqliteDatabase::SqliteDatabase(QString path, SqlOpenOptions options)
    : m_path(std::move(path)), m_options(std::move(options))
{
    // One thread that does not expire turns the pool into a queue: jobs run singly, in the order
    // they were started.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

SqliteDatabase::~SqliteDatabase()
{
    m_pool.waitForDone();
    if (m_db)
        sqlite3_close_v2(m_db);
}

SqlConnection &SqliteDatabase::connection()
{
    // Tested before m_conn, which closing also resets; the other order would report a closed
    // database as not open.
    if (m_closed)
        throw SqlError(QStringLiteral("database %1 is closed").arg(m_path));
    if (!m_conn)
        throw SqlError(m_openError.isEmpty() ? QStringLiteral("database %1 is not open").arg(m_path) : m_openError);
    return *m_conn;
}

void SqliteDatabase::openOnWorker()
{
    const QByteArray p = m_path.toUtf8();
    const int flags = m_options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3 *db = nullptr;
    // SQLite's per-connection mutex is off, which holds only while one thread at a time uses this
    // handle.
    int rc = sqlite3_open_v2(p.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_openError = QStringLiteral("cannot open %1: %2")
                          .arg(m_path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database"));
        sqlite3_close_v2(db);
        throw SqlError(m_openError, rc);
    }
    sqlite3_busy_timeout(db, 5000);
    if (m_options.untrusted) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    // SQL functions belong to a connection, so each newly opened handle needs this call again.
    installEscapedLike(db);
    auto conn = std::make_unique<SqlConnection>(db);
    try {
        // A file that is not a database fails here rather than on the first real statement.
        conn->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!m_options.readOnly) {
            conn->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            conn->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        if (m_options.version > 0 && !m_options.readOnly) {
            // Schema work and the version stamp commit together. With a file at 2 and version 5,
            // onUpgrade gets (2, 5) and the file then reads 5; a throw leaves it at 2.
            conn->transaction([this](SqlConnection &c) {
                const int old = c.userVersion();
                if (old == m_options.version)
                    return;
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
        conn.reset();
        sqlite3_close_v2(db);
        throw SqlError(m_openError);
    }
    // Set only once setup has succeeded; until then m_db stays null, so the destructor doesn't
    // close a handle the catch has closed.
    m_db = db;
    m_conn = std::move(conn);
}

void SqliteDatabase::closeOnWorker()
{
    m_closed = true;
    m_conn.reset();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabase::open(QString path, SqlOpenOptions options)
{
    std::shared_ptr<SqliteDatabase> db = registry().value(path);
    if (!db) {
        db = std::shared_ptr<SqliteDatabase>(new SqliteDatabase(path, std::move(options)));
        // Entered before the first wait, so a second open() of the path meanwhile awaits the same
        // future instead of making another connection. That caller's options are not used.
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
        // The entry may by now be a newer attempt at the same path, which must stay.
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
    if (registry().value(m_path).get() == this)
        registry().remove(m_path);
    auto self = shared_from_this();
    auto drained = submit([self](SqlConnection &) {});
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
            auto closed = db->close();
            co_await closed;
        } catch (...) {
            // closing a connection whose open failed has nothing to release
        }
    }
}

QCoro::Task<> SqliteDatabase::closeAll()
{
    // A copy, because close() removes entries from the map during the loop.
    const auto all = registry().values();
    for (const auto &db : all) {
        try {
            auto closed = db->close();
            co_await closed;
        } catch (...) {}
    }
}

QCoro::Task<SqlRows> SqliteDatabase::query(QString sql, QVariantList args)
{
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
    // The row id is read in the same job as the insert, so no other queued insert can come
    // between.
    auto done = submit([sql, args](SqlConnection &c) { return c.insert(sql, args); });
    co_return co_await done;
}

// Opening an in-memory database makes the library run without touching a database file; the handle
// is closed on failure too.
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
