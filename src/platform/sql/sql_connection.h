#pragma once

#include <QList>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace orv {

using SqlRow = QVariantMap;
using SqlRows = QList<QVariantMap>;

// A connection as seen from the worker thread. Only the worker ever touches it.
class SqlConnection
{
public:
    explicit SqlConnection(sqlite3 *db) : m_db(db) {}
    // Finalizes the kept statements; the handle itself is closed by its owner afterwards.
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    void exec(const QString &sql);
    SqlRows query(const QString &sql, const QVariantList &args = {});
    qint64 execute(const QString &sql, const QVariantList &args = {}); // rows changed
    // The same with the values of count parameters in place: one row of many, without a list
    // of its own.
    qint64 execute(const QString &sql, const QVariant *args, qsizetype count);
    qint64 insert(const QString &sql, const QVariantList &args = {}); // last row id
    int userVersion();
    sqlite3 *handle() const { return m_db; }

    // Statements are kept prepared by their text for the next run of the same text: the reads
    // that repeat (each search, each chapter) then skip parsing and planning. A statement is
    // taken out while it runs, so the same text running inside its own loop gets a second one.
    sqlite3_stmt *takeStatement(const QString &sql);
    // Resets it (no read stays open) and keeps it, or finalizes it when one of that text is kept.
    void returnStatement(const QString &sql, sqlite3_stmt *stmt);

    // Runs fn inside BEGIN IMMEDIATE … COMMIT; any throw rolls everything back.
    template <typename Fn>
    auto transaction(Fn &&fn) -> std::invoke_result_t<Fn, SqlConnection &>
    {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Fn, SqlConnection &>>) {
                fn(*this);
                exec(QStringLiteral("COMMIT"));
            } else {
                auto r = fn(*this);
                exec(QStringLiteral("COMMIT"));
                return r;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

private:
    void rollbackQuietly();
    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_statements;
};

} // namespace orv
