#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv {

class SqlConnection;

// The writes of a downloaded list, run on a database worker inside one transaction each (the
// caller's): a throw leaves the caller's transaction to roll all of it back.
class SyncWriter
{
public:
    // Empties played, collect, playlist, plDetail and listened, then inserts each table's rows
    // (INSERT OR REPLACE, the rows keep their own ids).
    static void replaceLocal(SqlConnection &c, const QHash<QString, QList<QVariantMap>> &rows);
    // Empties listened and marks each number listened in "zh".
    static void replaceListened(SqlConnection &c, const QStringList &numbers);
    // Empties the six annotation tables, then inserts each key's rows without their ids
    // (INSERT OR IGNORE: a row that breaks a rule of its table is dropped).
    static void restoreAnnotations(SqlConnection &c, const QHash<QString, QList<QVariantMap>> &rows);
};

} // namespace orv
