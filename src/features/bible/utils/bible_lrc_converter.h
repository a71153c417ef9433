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
    // verses before the first timed one stay at 0. Those after the last timed one follow it
    // 10 ms apart (the hundredths a line carries), so that none shares its start and takes
    // its light; a lookup is handed the position held at heldPosition().
    static QList<qint64> lineStarts(const QList<BibleVerse> &verses);
    // The start of the last timed verse, at which a lookup holds the position so that this
    // verse stays lit to the end and the untimed ones after it never are: in milliseconds for
    // lineStarts (hundredths: false), in the written line's precision for its LRC (true). -1
    // when no verse is timed.
    static qint64 heldPosition(const QList<BibleVerse> &verses, bool hundredths);
    // The time tag of a start in milliseconds; minutes keep counting past the hour.
    static QString timeTag(qint64 ms);
};

} // namespace orv
