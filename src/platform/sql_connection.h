#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <type_traits>

struct sqlite3;

namespace orv {

using SqlRow = QVariantMap;
using SqlRows = QList<QVariantMap>;

// A connection as seen from the worker thread. Only the worker ever touches it.
class SqlConnection
{
public:
    explicit SqlConnection(sqlite3 *db) : m_db(db) {}

    void exec(const QString &sql);
    SqlRows query(const QString &sql, const QVariantList &args = {});
    qint64 execute(const QString &sql, const QVariantList &args = {}); // rows changed
    qint64 insert(const QString &sql, const QVariantList &args = {});  // last row id
    int userVersion();
    sqlite3 *handle() const { return m_db; }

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
};

} // namespace orv
