/*
 * Writes SQLite files straight through the C API, turning failed statements into exceptions. A
 * FixtureDb owns the connection and a cache of prepared inserts, both released by its destructor.
 * fixtureBytes() runs a writer on a temporary path and reads the finished file back, so the writer
 * must have closed its database before it returns.
 */
#include "fixture_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <stdexcept>

namespace orv::test {

FixtureDb::FixtureDb(const QString &path)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_h) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and the destructor does not run
        // after a throwing constructor.
        sqlite3_close(m_h);
        throw std::runtime_error("cannot create a fixture database");
    }
    exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

FixtureDb::~FixtureDb()
{
    // Statements go first, as sqlite3_close() refuses to close a connection that still has some.
    for (sqlite3_stmt *st : std::as_const(m_statements))
        sqlite3_finalize(st);
    sqlite3_close(m_h);
}

void FixtureDb::exec(const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied because the message must be freed before the throw.
        const std::string msg = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error("fixture statement failed: " + msg);
    }
}

void FixtureDb::insert(const char *sql, const QVariantList &values)
{
    // A reference into the cache, null for SQL text not seen before; preparing fills the slot in
    // place. A failed prepare removes the entry.
    sqlite3_stmt *&st = m_statements[QByteArray(sql)];
    if (!st && sqlite3_prepare_v2(m_h, sql, -1, &st, nullptr) != SQLITE_OK) {
        m_statements.remove(QByteArray(sql));
        throw std::runtime_error(sqlite3_errmsg(m_h));
    }
    sqlite3_reset(st);
    // Bindings survive a reset, so without this a shorter row would inherit values from the one
    // before.
    sqlite3_clear_bindings(st);
    // SQLite numbers parameters from 1, hence i + 1. A double or bool is bound as its text, such
    // as "1.5" or "true".
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is gone before the statement
            // runs.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
        const std::string msg = sqlite3_errmsg(m_h);
        sqlite3_reset(st);
        throw std::runtime_error(msg);
    }
    sqlite3_reset(st);
}

QByteArray fixtureBytes(const std::function<void(const QString &path)> &write)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixture.db"));
    write(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read a fixture database");
    return f.readAll();
}

} // namespace orv::test
