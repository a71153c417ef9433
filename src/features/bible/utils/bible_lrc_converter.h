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
    // The start each verse's line is timed at. An untimed verse (start 0) between timed ones
    // takes the next timed verse's start: lines stay in time order, and a lookup that picks the
    // last of equal starts lights the timed verse, never the untimed one before it. Untimed
    // verses before the first timed one stay at 0; after the last one they take its start.
    static QList<qint64> lineStarts(const QList<BibleVerse> &verses);
    // The time tag of a start in milliseconds; minutes keep counting past the hour.
    static QString timeTag(qint64 ms);
};

} // namespace orv
