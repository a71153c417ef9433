#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The tables the records exchange carries and the columns of each. Table names only ever come
// from here; a name from a payload is looked up, never used.
class SyncTables
{
public:
    // played, collect, playlist, plDetail, listened: their keys are the table names.
    static const QStringList &localTables();
    // readBookmark, readHighlight, readHistory, bibleBookmark, bibleHighlight, bibleHistory:
    // walked in this order everywhere.
    static const QStringList &annotationKeys();
    // The user database table of an annotation key; empty for any other text.
    static QString annotationTable(const QString &key);
    static bool isLocal(const QString &type) { return localTables().contains(type); }
    static bool isAnnotation(const QString &type) { return annotationKeys().contains(type); }
    // The columns of the table a type carries; empty for an unknown type.
    static QStringList columns(const QString &type);
};

} // namespace orv
