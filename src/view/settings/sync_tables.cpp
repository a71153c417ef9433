/*
 * Holds the fixed vocabulary of the records exchange and resolves a type name to a table and its
 * columns. A local type is itself the table name, while an annotation key first goes through a
 * map. The writer walks both lists to decide what to empty and fill.
 */
#include "view/settings/sync_tables.h"

#include <QHash>

#include "db_helpers/catalog_sql.h"
#include "features/read/data/user_annotation_db.h"

namespace orv {

const QStringList &SyncTables::localTables()
{
    static const QStringList t = {QStringLiteral("played"), QStringLiteral("collect"), QStringLiteral("playlist"),
                                  QStringLiteral("plDetail"), QStringLiteral("listened")};
    return t;
}

const QStringList &SyncTables::annotationKeys()
{
    static const QStringList k = {QStringLiteral("readBookmark"),   QStringLiteral("readHighlight"),
                                  QStringLiteral("readHistory"),    QStringLiteral("bibleBookmark"),
                                  QStringLiteral("bibleHighlight"), QStringLiteral("bibleHistory")};
    return k;
}

QString SyncTables::annotationTable(const QString &key)
{
    static const QHash<QString, QString> m = {
        {QStringLiteral("readBookmark"), QStringLiteral("bookmarks")},
        {QStringLiteral("readHighlight"), QStringLiteral("highlights")},
        {QStringLiteral("readHistory"), QStringLiteral("reading_history")},
        {QStringLiteral("bibleBookmark"), QStringLiteral("bible_bookmarks")},
        {QStringLiteral("bibleHighlight"), QStringLiteral("bible_highlights")},
        {QStringLiteral("bibleHistory"), QStringLiteral("bible_reading_history")},
    };
    // A key outside the map gives an empty string, which would make broken SQL as a table name, so
    // columns asks isAnnotation first.
    return m.value(key);
}

QStringList SyncTables::columns(const QString &type)
{
    if (isLocal(type))
        return CatalogSql::columns(type);
    if (isAnnotation(type))
        return UserAnnotationDb::columns(annotationTable(type));
    // With no columns for an unknown type, the writer's column check refuses every row of it that
    // has a value.
    return {};
}

} // namespace orv
