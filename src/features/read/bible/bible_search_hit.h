#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv {

// One verse found by the Bible search.
struct BibleSearchHit
{
    QString bookName;
    int chapter = 0;
    int verse = 0;
    QString verseText;

    // Null columns give "" and 0.
    static BibleSearchHit fromRow(const QVariantMap &row);
    QString reference() const;
    bool operator==(const BibleSearchHit &) const = default;
};

} // namespace orv
