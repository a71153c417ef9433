#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3_stmt;

namespace orv {

class SqlConnection;

// The row a statement is on while it is stepped, read column by column. Valid only inside the
// queryEach callback that hands it over.
class SqlCursor
{
public:
    explicit SqlCursor(sqlite3_stmt *stmt) : m_stmt(stmt) {}

    int columnCount() const;
    // The index of the result column of that name (the last one of that name, as a row map
    // keeps it), -1 when the result has none.
    int column(const QString &name) const;
    bool isText(int i) const;
    bool isInteger(int i) const;
    // The column as a row map's value reads through toLongLong() and toString(): NULL reads
    // as 0 and as the null text.
    qint64 integer(int i) const;
    QString text(int i) const;
    // The column as a row map holds it (an invalid value for NULL).
    QVariant value(int i) const;
    // A text column's bytes as stored (UTF-8), valid until the statement steps on.
    QByteArrayView bytes(int i) const;

private:
    sqlite3_stmt *m_stmt;
};

// Steps the query on the connection (worker only) and hands each result row to fn, without
// building a row map: for reads of thousands of rows that go straight into a row type of their
// own.
void queryEach(SqlConnection &c, const QString &sql, const QVariantList &args,
               const std::function<void(const SqlCursor &)> &fn);

} // namespace orv
