#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "platform/sql/sqlite_db.h"

namespace orv {

// One playable row of a catalog list (messages, hymns, favourites, history, playlist items) as
// the list shows it and hands it to the playback service. Every text column is a plain text:
// a NULL in the database reads as "", never as "null", and never drops the row.
struct CatalogRow
{
    qint64 id = 0;
    QString category;
    QString number;
    QString title;
    QString artist; // the speaker of a message
    QString album; // the year of a message
    QString license; // the place of a message
    QString artUri;
    QString url;
    QString hymnPic; // "" for messages, which have no such column
    QString lyric1;
    QString lyric2;

    static CatalogRow fromSql(const SqlRow &row);
    static QList<CatalogRow> fromSql(const SqlRows &rows);

    // The row as a plain map of its id and the eleven item columns.
    QVariantMap toMap() const;
    // The queue item of this row under the given list key. The four addresses are encoded for
    // use as full addresses (see encodeAddress); hymnPic is passed as the row holds it.
    QVariantMap toPlaybackItem(const QString &listKey) const;

    bool operator==(const CatalogRow &) const = default;
};

// Percent-encodes a text for use as a full address: UTF-8 with uppercase hex digits, keeping
// the ASCII letters, the digits and ! # $ & ' ( ) * + , - . / : ; = ? @ _ ~. A "%" is encoded
// too, so an address stored already encoded is encoded a second time.
QString encodeAddress(const QString &text);

} // namespace orv
