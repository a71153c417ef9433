/*
 * Limits how long statements may run and checks the shape of tables before they are read. The time
 * limit works through SQLite's progress callback, installed by the constructor and removed by the
 * destructor. The checks read the schema through the connection and throw at the first mismatch.
 */
#include "platform/sql/sql_checks.h"

#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_error.h"

#include <sqlite3.h>

#include <algorithm>

namespace orv {

namespace {

// SQLite calls it every so many virtual machine steps; a non-zero answer interrupts.
int stopWhenExpired(void *bound)
{
    return static_cast<const SqlTimeBound *>(bound)->expired() ? 1 : 0;
}

constexpr int kStepsBetweenChecks = 10000;

} // namespace

SqlTimeBound::SqlTimeBound(SqlConnection &connection, int milliseconds)
    : m_connection(connection), m_deadline(milliseconds, Qt::PreciseTimer)
{
    // SQLite keeps the raw pointer to this object, so it must stay at its address until the
    // destructor clears the handler. The deadline is looked at only about every 10000 steps, so a
    // statement can run slightly past it.
    sqlite3_progress_handler(m_connection.handle(), kStepsBetweenChecks, stopWhenExpired, this);
}

SqlTimeBound::~SqlTimeBound()
{
    sqlite3_progress_handler(m_connection.handle(), 0, nullptr, nullptr);
}

void requireTables(SqlConnection &connection, const QStringList &names)
{
    for (const QString &name : names) {
        // Virtual tables are "table" rows too; their SQL starts with CREATE VIRTUAL TABLE.
        const SqlRows rows = connection.query(
            QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE name = ? COLLATE NOCASE"), {name});
        // Exactly one row is accepted: none means the name is missing, and several mean that
        // another schema object shares it.
        const bool table = rows.size() == 1
                           && rows.first().value(QStringLiteral("type")).toString() == QLatin1String("table")
                           && !rows.first()
                                   .value(QStringLiteral("sql"))
                                   .toString()
                                   .simplified()
                                   .startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (!table)
            throw SqlError(rows.isEmpty() ? QStringLiteral("no table %1").arg(name)
                                          : QStringLiteral("%1 is not a plain table").arg(name));
    }
}

void requireStoredColumns(SqlConnection &connection, const QString &table, const QStringList &columns)
{
    // "hidden" is 0 for a stored column of a plain table; 1 hidden, 2 and 3 generated.
    const SqlRows rows =
        connection.query(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?, 'main')"), {table});
    // Every column is examined, not just the requested ones. A missing table gives no rows, so
    // this loop passes and the first requested name fails below; with no names requested the call
    // returns normally.
    for (const SqlRow &r : rows) {
        if (r.value(QStringLiteral("hidden")).toInt() != 0)
            throw SqlError(
                QStringLiteral("%1.%2 is not a stored column").arg(table, r.value(QStringLiteral("name")).toString()));
    }
    for (const QString &column : columns) {
        const bool found = std::any_of(rows.cbegin(), rows.cend(), [&column](const SqlRow &r) {
            return r.value(QStringLiteral("name")).toString().compare(column, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw SqlError(QStringLiteral("no column %1 in %2").arg(column, table));
    }
}

} // namespace orv
