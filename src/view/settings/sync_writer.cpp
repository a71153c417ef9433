/*
 * Turns a decoded download into SQL: each write empties its target tables and then inserts the
 * rows it was given. Rows from a payload pass requireColumns before InsertStatements builds SQL
 * text from their keys, while replaceListened makes its own two-column rows. InsertStatements
 * serves one table with one verb and reports failures as SqlError. Such an error can come after
 * the deletes have run, so the caller must already hold a transaction on the same connection.
 */
#include "view/settings/sync_writer.h"

#include <sqlite3.h>

#include <map>
#include <memory>

#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_error.h"
#include "view/settings/sync_tables.h"

namespace orv {

namespace {

// One INSERT prepared once per column set and stepped for every row that has that set: a
// download of thousands of rows would otherwise spend most of its time preparing.
class InsertStatements
{
public:
    InsertStatements(SqlConnection &c, QString verb, QString table)
        : m_c(c), m_verb(std::move(verb)), m_table(std::move(table))
    {}
    ~InsertStatements()
    {
        // Runs during unwinding too, so the statements are released when a row fails halfway
        // through a list.
        for (auto &[key, st] : m_statements)
            sqlite3_finalize(st);
    }

    void insert(const QVariantMap &row)
    {
        const QStringList cols = row.keys(); // sorted: one statement per distinct set
        sqlite3_stmt *st = statement(cols);
        int i = 1;
        // Binding walks the map in the same sorted order as keys(), which is what pairs each value
        // with its column. A row with number "5" and lang "zh" gives the columns lang,number, then
        // binds "zh" at 1 and "5" at 2; SQLite counts parameters from 1.
        for (auto it = row.cbegin(); it != row.cend(); ++it, ++i)
            bind(st, i, it.value());
        const int rc = sqlite3_step(st);
        // The step's result is checked only after the reset, so the cached statement is ready
        // again on either path. SQLite refuses to bind to a statement that was stepped and not
        // reset.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw SqlError(error(), rc);
    }

private:
    QString error() const
    {
        return QString::fromUtf8(sqlite3_errmsg(m_c.handle())) + QStringLiteral(" (in: insert into %1)").arg(m_table);
    }

    sqlite3_stmt *statement(const QStringList &cols)
    {
        const QString key = cols.join(QLatin1Char(','));
        auto found = m_statements.find(key);
        if (found != m_statements.end())
            return found->second;
        // The column names were checked against the table's fixed list by the caller.
        QStringList marks;
        for (qsizetype n = 0; n < cols.size(); ++n)
            marks << QStringLiteral("?");
        // A row can arrive here with no columns, for example an annotation that held only an id.
        // SQLite does not accept empty column and value lists, hence the DEFAULT VALUES form.
        const QString sql =
            cols.isEmpty()
                ? QStringLiteral("%1 INTO %2 DEFAULT VALUES").arg(m_verb, m_table)
                : QStringLiteral("%1 INTO %2 (%3) VALUES (%4)").arg(m_verb, m_table, key, marks.join(QLatin1Char(',')));
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(m_c.handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
        if (rc != SQLITE_OK)
            throw SqlError(error(), rc);
        // Stored only after a successful prepare, so a failed column set leaves no entry behind.
        m_statements.emplace(key, st);
        return st;
    }

    void bind(sqlite3_stmt *st, int i, const QVariant &v)
    {
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int64(st, i, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(st, i, v.toDouble());
        } else {
            const QByteArray t = v.toString().toUtf8();
            // The byte length is passed because the text may contain a zero byte, and
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is gone before the statement
            // is stepped.
            rc = sqlite3_bind_text64(st, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            throw SqlError(error(), rc);
    }

    SqlConnection &m_c;
    QString m_verb;
    QString m_table;
    std::map<QString, sqlite3_stmt *> m_statements;
};

// Only a table's own columns reach SQL; anything else in a row is a fault of the caller.
void requireColumns(const QString &type, const QVariantMap &row)
{
    // Column names can't be bound as parameters and go into the statement as text, so this check
    // must come before insert.
    const QStringList cols = SyncTables::columns(type);
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (!cols.contains(it.key()))
            throw SqlError(QStringLiteral("no such column %1 in %2").arg(it.key().left(80), type));
}

} // namespace

void SyncWriter::replaceLocal(SqlConnection &c, const QHash<QString, QList<QVariantMap>> &rows)
{
    for (const QString &table : SyncTables::localTables()) {
        // Runs before the look at the rows: a table missing from the hash is emptied as well, not
        // left as it was.
        c.execute(QStringLiteral("DELETE FROM %1").arg(table));
        const QList<QVariantMap> list = rows.value(table);
        if (list.isEmpty())
            continue;
        InsertStatements ins(c, QStringLiteral("INSERT OR REPLACE"), table);
        for (const QVariantMap &row : list) {
            requireColumns(table, row);
            ins.insert(row);
        }
    }
}

void SyncWriter::replaceListened(SqlConnection &c, const QStringList &numbers)
{
    c.execute(QStringLiteral("DELETE FROM listened"));
    // With OR REPLACE, a repeated number that conflicts with a uniqueness rule of the table
    // replaces the earlier row instead of failing the whole write.
    InsertStatements ins(c, QStringLiteral("INSERT OR REPLACE"), QStringLiteral("listened"));
    for (const QString &n : numbers)
        ins.insert(QVariantMap{{QStringLiteral("lang"), QStringLiteral("zh")}, {QStringLiteral("number"), n}});
}

void SyncWriter::restoreAnnotations(SqlConnection &c, const QHash<QString, QList<QVariantMap>> &rows)
{
    // A key with no rows still loses its table's content, so this belongs only after a payload
    // whose hasAnnotations is set.
    for (const QString &key : SyncTables::annotationKeys())
        c.execute(QStringLiteral("DELETE FROM %1").arg(SyncTables::annotationTable(key)));
    for (const QString &key : SyncTables::annotationKeys()) {
        const QList<QVariantMap> list = rows.value(key);
        if (list.isEmpty())
            continue;
        InsertStatements ins(c, QStringLiteral("INSERT OR IGNORE"), SyncTables::annotationTable(key));
        for (QVariantMap row : list) {
            // The loop takes each row by value so that the id can be dropped without changing the
            // payload. An incoming id then can't clash with a row already inserted, which OR
            // IGNORE would silently skip.
            row.remove(QStringLiteral("id"));
            requireColumns(key, row);
            ins.insert(row);
        }
    }
}

} // namespace orv
