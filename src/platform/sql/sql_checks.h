#pragma once

#include <QDeadlineTimer>
#include <QStringList>

namespace orv {

class SqlConnection;

// Bounds the time the statements of a connection may run while it lives: past the deadline the
// running statement stops and throws SqlError (SQLITE_INTERRUPT). For checks of files from
// outside, whose schema can make a plain read run for ever. One per connection at a time; on
// the connection's worker only.
class SqlTimeBound
{
public:
    SqlTimeBound(SqlConnection &connection, int milliseconds);
    ~SqlTimeBound();
    SqlTimeBound(const SqlTimeBound &) = delete;
    SqlTimeBound &operator=(const SqlTimeBound &) = delete;

    bool expired() const { return m_deadline.hasExpired(); }

private:
    SqlConnection &m_connection;
    QDeadlineTimer m_deadline;
};

// Throws SqlError unless each name is a table of the main schema: a view or a virtual table of
// that name in a downloaded file runs whatever its author wrote when it is read.
void requireTables(SqlConnection &connection, const QStringList &names);

// Throws SqlError unless the table has each named column and every column of it is a stored
// one: a generated or hidden column of a downloaded file computes whatever its author wrote on
// every read, a SELECT * included.
void requireStoredColumns(SqlConnection &connection, const QString &table, const QStringList &columns);

} // namespace orv
