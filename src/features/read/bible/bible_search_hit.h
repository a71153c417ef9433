#pragma once

#include <QList>
#include <QString>

namespace orv {

// One verse found by the Bible search.
struct BibleSearchHit
{
    QString bookName;
    int chapter = 0;
    int verse = 0;
    QString verseText;

    QString reference() const;
    bool operator==(const BibleSearchHit &) const = default;
};

} // namespace orv
