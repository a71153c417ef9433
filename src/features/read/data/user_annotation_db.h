#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>

#include "platform/sql/sqlite_db.h"

namespace orv {

// The user's own reading data (highlights, bookmarks, reading history of sermons and of the
// Bible) in "orvella_user_data.db" in the documents folder, apart from the downloaded content
// databases, so replacing a content file never touches it. Schema version 1.
//
// The table layouts are defined once below; the creation statements, the access layer's
// column lists and the data sync's copies all come from that one definition.
class UserAnnotationDb
{
public:
    struct Column
    {
        QString name;
        QString declaration; // type and constraint, as created
    };
    struct Table
    {
        QString name;
        QList<Column> columns;
        QString tableConstraint; // empty when none
        QStringList columnNames() const;
        // "CREATE TABLE IF NOT EXISTS name (…)"
        QString createSql() const;
    };
    struct Index
    {
        QString name;
        QString table;
        QString key; // "lang, date_code"
        QString createSql() const;
    };

    static constexpr int kVersion = 1;
    static QString fileName() { return QStringLiteral("orvella_user_data.db"); }
    static QString filePath();

    // The six tables in the order of creation (and of the data sync): bookmarks, highlights,
    // reading_history, bible_bookmarks, bible_highlights, bible_reading_history.
    static const QList<Table> &tables();
    static const Table &table(const QString &name); // throws for an unknown name
    static const QList<Index> &indexes();
    static QStringList columns(const QString &tableName);

    // The shared connection, opened (and created, in one transaction) on first use. A file of a
    // later schema version is kept aside, not deleted, and a new one is created. A failed open
    // is not remembered: the next call tries again.
    static QCoro::Task<std::shared_ptr<SqliteDatabase>> instance();

    // Runs fn(SqlConnection &) on the worker inside one transaction of the user database; any
    // throw rolls all of it back. For writers of several rows or tables (the data sync, a
    // highlight change).
    template <typename Fn>
    static auto transaction(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn, SqlConnection &>>
    {
        auto opened = instance();
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        auto done = db->transaction(std::move(fn));
        co_return co_await done;
    }

    // The creation steps (worker side, inside the opening transaction).
    static void _createSermonTables(SqlConnection &c);
    static void _createBibleTables(SqlConnection &c);

    // Where a file of a later version is put aside: "orvella_user_data.v<N>.db", with a
    // counter added when that name is taken.
    static QString asideName(int version, int attempt = 0);
};

} // namespace orv
