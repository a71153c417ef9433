#pragma once

#include <QList>
#include <QString>

#include "features/bible/services/bible_records.h"

namespace orv {

// Writes a chapter's verses as LRC text for the lyric view: one line per verse,
// "[MM:SS.XX] <verse> <text>".
class BibleLrcConverter
{
public:
    static QString buildLrcString(const QList<BibleVerse> &verses);
    // The time tag of a start in milliseconds; minutes keep counting past the hour.
    static QString timeTag(qint64 ms);
};

} // namespace orv
