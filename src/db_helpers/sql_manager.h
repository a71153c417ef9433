#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "db_helpers/catalog_sql.h"
#include "db_helpers/catalog_tx.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

// The only door to the local catalog database "orvella_db_2.0.0.db" in the documents folder.
// It holds no connection of its own: every call asks the SQLite layer for the open database of
// the path (a cheap look-up), so a connection closed in between is simply opened again.
class SqlManager
{
public:
    static constexpr const char *kFileName = "orvella_db_2.0.0.db";
    static constexpr int kVersion = 2;

    static QString getDatabasePath();
    static SqlOpenOptions openOptions();
    static QCoro::Task<std::shared_ptr<SqliteDatabase>> createDatabase();

    QCoro::Task<SqlRows> queryList(QString table);
    QCoro::Task<SqlRows> queryListColumns(QString table, QStringList columns);
    QCoro::Task<SqlRows> queryByParams(QString table, QString column, QVariant value);
    QCoro::Task<SqlRows> queryListState(QString table, QString orderBy = QStringLiteral("DESC"));
    QCoro::Task<SqlRows> queryByWhere(QString table, QString where, QVariantList args);
    QCoro::Task<qint64> queryCount();
    // The listened marks of a language ("zh", "en") whose number the message catalog holds: a
    // mark outlives a catalog reload that drops its message, and is not counted then.
    QCoro::Task<qint64> queryListenedCount(QString lang);
    QCoro::Task<SqlRows> queryListParams(QStringList numbers);
    QCoro::Task<SqlRows> queryListParamsNot(QStringList numbers);
    QCoro::Task<SqlRows> queryYearListenList(QString album, QStringList numbers);
    QCoro::Task<SqlRows> queryYearNotListenList(QString album, QStringList numbers);
    QCoro::Task<qint64> insertByMap(QString table, QVariantMap row);
    QCoro::Task<> insertBatch(QString table, QList<QVariantMap> rows);
    QCoro::Task<qint64> deleteAll(QString table);
    QCoro::Task<qint64> delByParams(QString table, QString category, QString number);
    QCoro::Task<qint64> delOneSong(QString playlist, QString number);
    QCoro::Task<qint64> deleteByParams(QString table, QString playlist);
    // args: number, lang
    QCoro::Task<qint64> deleteByWhere(QVariantList args);
    QCoro::Task<SqlRows> checkCollect(QString category, QString number);
    QCoro::Task<SqlRows> checkSong(QString category, QString playlist, QString number);

    // Runs fn on the database worker inside one transaction: reads and writes that belong
    // together cannot interleave with other statements, and a throw rolls all of it back.
    template <typename Fn>
    static auto transaction(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn, CatalogTx &>>
    {
        auto opened = createDatabase();
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        auto done = db->transaction([fn = std::move(fn)](SqlConnection &c) mutable {
            CatalogTx tx(c);
            return fn(tx);
        });
        co_return co_await done;
    }

private:
    static QCoro::Task<SqlRows> rows(CatalogSql::Statement s);
    static QCoro::Task<qint64> changes(CatalogSql::Statement s);
};

} // namespace orv
