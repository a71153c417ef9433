#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace orv::test {

// A content database written for a test through the SQLite C API, apart from the application's
// own SQLite layer: a new file at path (any old one removed, its folder made), with the rollback
// journal, so the file stands whole once this is gone. Throws on any failed statement.
class FixtureDb
{
public:
    explicit FixtureDb(const QString &path);
    ~FixtureDb();
    FixtureDb(const FixtureDb &) = delete;
    FixtureDb &operator=(const FixtureDb &) = delete;

    void exec(const QString &sql);
    // One row: integers bound as integers, a null value as NULL, anything else as text. The
    // statement is prepared once and reused, so a loop of many rows stays fast.
    void insert(const char *sql, const QVariantList &values);

private:
    sqlite3 *m_h = nullptr;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
};

// The bytes of a database that `write` writes to the path it is given (a temporary file).
QByteArray fixtureBytes(const std::function<void(const QString &path)> &write);

} // namespace orv::test
