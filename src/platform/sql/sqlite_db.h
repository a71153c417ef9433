#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_error.h"


namespace orv {

struct SqlOpenOptions
{
    bool readOnly = false;
    // A file from outside (a downloaded content database): the connection runs defensive (SQL
    // cannot write the schema or the file's structure) and trusts nothing its schema names (no
    // function of ours, no virtual table runs from a view or trigger of the file).
    bool untrusted = false;
    // 0: the file's schema is not ours to manage (content databases).
    int version = 0;
    std::function<void(SqlConnection &)> onCreate;
    std::function<void(SqlConnection &, int oldVersion, int newVersion)> onUpgrade;
};

// One connection per database file, owned by a worker thread of its own that runs the
// statements one at a time in the order they were issued. Callers co_await the results on the
// GUI thread.
class SqliteDatabase : public std::enable_shared_from_this<SqliteDatabase>
{
public:
    ~SqliteDatabase();

    // Hands back the open connection for the path, opening (and creating or upgrading) it
    // first. A failed open is not remembered: the next call tries again. The path is kept by
    // value: it is read again after the wait, when a caller's temporary is gone.
    static QCoro::Task<std::shared_ptr<SqliteDatabase>> open(QString path, SqlOpenOptions options = {});
    // The open connection of the path, or null.
    static std::shared_ptr<SqliteDatabase> openedAt(const QString &path);
    // Closes the connection of the path after the statements already queued on it.
    static QCoro::Task<> closePath(const QString &path);
    // Closes every connection (tests use it to simulate a restart).
    static QCoro::Task<> closeAll();

    QString path() const { return m_path; }

    QCoro::Task<SqlRows> query(QString sql, QVariantList args = {});
    QCoro::Task<qint64> execute(QString sql, QVariantList args = {});
    QCoro::Task<qint64> insert(QString sql, QVariantList args = {});

    // Runs arbitrary work on the worker, in order with the other statements.
    template <typename Fn>
    auto run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn, SqlConnection &>>
    {
        auto done = submit(std::move(fn));
        co_return co_await done;
    }

    template <typename Fn>
    auto transaction(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn, SqlConnection &>>
    {
        auto done = submit([fn = std::move(fn)](SqlConnection &c) mutable { return c.transaction(fn); });
        co_return co_await done;
    }

    QCoro::Task<> close();

private:
    SqliteDatabase(QString path, SqlOpenOptions options);

    template <typename Fn>
    auto submit(Fn fn) -> QFuture<std::invoke_result_t<Fn, SqlConnection &>>
    {
        using R = std::invoke_result_t<Fn, SqlConnection &>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        auto self = shared_from_this();
        m_pool.start([self, promise, fn = std::move(fn)]() mutable {
            try {
                SqlConnection &c = self->connection();
                if constexpr (std::is_void_v<R>) {
                    fn(c);
                } else {
                    promise->addResult(fn(c));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    SqlConnection &connection(); // worker only; throws when the open failed or it was closed
    void openOnWorker();
    void closeOnWorker();

    QString m_path;
    SqlOpenOptions m_options;
    QThreadPool m_pool;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<SqlConnection> m_conn;
    QString m_openError;
    bool m_closed = false;
    QFuture<void> m_opened;
};

// Loads the SQLite library on the calling thread before any database work starts elsewhere.
void probeSqliteInMemory();

} // namespace orv
