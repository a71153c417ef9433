#pragma once

#include <QList>
#include <QString>

namespace orv {

// One verse of a chapter. startMs is its start in the chapter's recording; 0 means untimed
// (a verse timed at 0 looks the same).
struct BibleVerse
{
    int verse = 0;
    QString verseText;
    qint64 startMs = 0;

    BibleVerse withStart(qint64 ms) const { return BibleVerse{verse, verseText, ms}; }
    bool operator==(const BibleVerse &) const = default;
};

// One loaded chapter: its verses in ascending verse order and whether it has a recording.
struct BibleChapter
{
    int number = 1;
    QList<BibleVerse> verses;
    bool hasAudio = false;

    bool operator==(const BibleChapter &) const = default;
};

} // namespace orv
