/*
 * Runs SQL on one SQLite handle and keeps compiled statements by their text. Apart from exec,
 * which hands its text straight to SQLite, a run follows one path: a Statement takes the compiled
 * statement from the cache or prepares it, bindAll fills its parameters, sqlite3_step runs it, and
 * the Statement's destructor gives it back, also after a throw. Results are copied into whole rows
 * or read through a cursor on the current row. A failed prepare or step is thrown as SqlError.
 */
#include "platform/sql/sql_connection.h"

#include <sqlite3.h>

#include "platform/sql/sql_cursor.h"
#include "platform/sql/sql_error.h"

namespace orv {

namespace {

QString errorText(sqlite3 *db, const QString &sql)
{
    // sqlite3_errmsg describes the latest call on the handle, so it has to be read before another
    // call replaces it.
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
    if (!sql.isEmpty())
        msg += QStringLiteral(" (in: %1)").arg(sql.left(200));
    return msg;
}

// A statement taken from the connection for one run and given back when the run ends, thrown
// or not.
struct Statement
{
    Statement(SqlConnection &c, const QString &text) : conn(c), sql(text), stmt(c.takeStatement(text)) {}
    ~Statement() { conn.returnStatement(sql, stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SqlConnection &conn;
    // A reference, not a copy: the caller's text has to outlive the run, since the destructor uses
    // it as the cache key.
    const QString &sql;
    sqlite3_stmt *stmt;
};

void bindAll(Statement &st, const QVariant *args, qsizetype count)
{
    sqlite3 *const db = st.conn.handle();
    const QString &sql = st.sql;
    int rc = SQLITE_OK;
    const int expected = sqlite3_bind_parameter_count(st.stmt);
    // SQLite would read an unbound parameter as NULL without complaint, so one value for "a = ?
    // AND b = ?" is refused here.
    if (expected != count)
        throw SqlError(QStringLiteral("%1 values bound to %2 parameters (in: %3)")
                           .arg(count)
                           .arg(expected)
                           .arg(sql.left(200)));
    for (int i = 0; i < count; ++i) {
        const QVariant &v = args[i];
        const int idx = i + 1;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st.stmt, idx);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool: rc = sqlite3_bind_int(st.stmt, idx, v.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short: rc = sqlite3_bind_int64(st.stmt, idx, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(st.stmt, idx, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must, because b is gone
            // before the statement runs.
            rc = sqlite3_bind_blob64(st.stmt, idx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(st.stmt, idx, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
        if (rc != SQLITE_OK)
            throw SqlError(errorText(db, sql), rc);
    }
}

void bindAll(Statement &st, const QVariantList &args)
{
    bindAll(st, args.constData(), args.size());
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    // NULL becomes an invalid QVariant, which bindAll turns into NULL again.
    default: return QVariant();
    }
}

// Enough for every statement text a screen repeats; beyond it, a kept one makes room.
constexpr qsizetype kKeptStatements = 48;

} // namespace

SqlConnection::~SqlConnection()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
}

sqlite3_stmt *SqlConnection::takeStatement(const QString &sql)
{
    // take removes the entry, so a running statement is not in the map and cannot be evicted by
    // returnStatement.
    if (sqlite3_stmt *kept = m_statements.take(sql))
        return kept;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement of the text is compiled, as no tail pointer is passed; a text with
    // several statements needs exec.
    const int rc =
        sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw SqlError(errorText(m_db, sql), rc);
    }
    return stmt;
}

void SqlConnection::returnStatement(const QString &sql, sqlite3_stmt *stmt)
{
    // An empty text prepares without error to a null statement, which is not worth keeping.
    if (!stmt)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // This happens when the same text ran nested: the inner run came back first and was kept, so
    // the outer one is freed.
    if (m_statements.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    // With 48 kept, the next new text frees one first: whichever the hash lists first, not the
    // oldest.
    if (m_statements.size() >= kKeptStatements) {
        sqlite3_finalize(m_statements.begin().value());
        m_statements.erase(m_statements.begin());
    }
    m_statements.insert(sql, stmt);
}

void SqlConnection::exec(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message is copied before its buffer is freed. errorText gets no SQL here because the
        // text is appended below.
        QString msg = err ? QString::fromUtf8(err) : errorText(m_db, {});
        sqlite3_free(err);
        throw SqlError(msg + QStringLiteral(" (in: %1)").arg(sql.left(200)), rc);
    }
}

SqlRows SqlConnection::query(const QString &sql, const QVariantList &args)
{
    Statement st(*this, sql);
    bindAll(st, args);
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
        SqlRow row;
        // Columns of the same name share a key and the later one wins: "SELECT 1 AS x, 2 AS x"
        // gives x = 2. SqlCursor::column searches from the right to agree with this.
        for (int i = 0; i < n; ++i)
            row.insert(names.at(i), columnValue(st.stmt, i));
        rows.append(std::move(row));
    }
    return rows;
}

void queryEach(SqlConnection &c, const QString &sql, const QVariantList &args,
               const std::function<void(const SqlCursor &)> &fn)
{
    Statement st(c, sql);
    bindAll(st, args);
    // The cursor shows whatever row the last step produced, so fn has to copy what it wants to
    // keep before it returns.
    const SqlCursor cursor(st.stmt);
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw SqlError(errorText(c.handle(), sql), rc);
        fn(cursor);
    }
}

int SqlCursor::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int SqlCursor::column(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    for (int i = columnCount() - 1; i >= 0; --i)
        if (utf8 == sqlite3_column_name(m_stmt, i))
            return i;
    return -1;
}

bool SqlCursor::isText(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_TEXT;
}

bool SqlCursor::isInteger(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_INTEGER;
}

QVariant SqlCursor::value(int i) const
{
    return columnValue(m_stmt, i);
}

qint64 SqlCursor::integer(int i) const
{
    if (sqlite3_column_type(m_stmt, i) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, i);
    // Other types go through QVariant: the text "12" reads as 12, while NULL and "abc" read as 0.
    return columnValue(m_stmt, i).toLongLong();
}

QString SqlCursor::text(int i) const
{
    if (sqlite3_column_type(m_stmt, i) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                 sqlite3_column_bytes(m_stmt, i));
    const QVariant v = columnValue(m_stmt, i);
    return v.isNull() ? QString() : v.toString();
}

QByteArrayView SqlCursor::bytes(int i) const
{
    // The text call may convert the value, and the byte count then fits the converted form, so
    // this order matters. The view borrows SQLite's buffer, which the next step or reset
    // invalidates; NULL gives an empty view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, i));
}

qint64 SqlConnection::execute(const QString &sql, const QVariantList &args)
{
    return execute(sql, args.constData(), args.size());
}

qint64 SqlConnection::execute(const QString &sql, const QVariant *args, qsizetype count)
{
    Statement st(*this, sql);
    bindAll(st, args, count);
    int rc;
    // Rows, such as those of a RETURNING clause, are stepped over so that the statement runs to
    // its end.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE)
        throw SqlError(errorText(m_db, sql), rc);
    return sqlite3_changes64(m_db);
}

qint64 SqlConnection::insert(const QString &sql, const QVariantList &args)
{
    execute(sql, args);
    // This is the connection's last id, so when INSERT OR IGNORE adds nothing, the id of an
    // earlier insert comes back.
    return sqlite3_last_insert_rowid(m_db);
}

int SqlConnection::userVersion()
{
    const SqlRows r = query(QStringLiteral("PRAGMA user_version"));
    return r.isEmpty() ? 0 : r.first().value(QStringLiteral("user_version")).toInt();
}

void SqlConnection::rollbackQuietly()
{
    // The result is ignored because SQLite may already have rolled back by itself, and a throw
    // here would replace the error that transaction is about to rethrow.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace orv
