#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace orv {

struct LyricLine
{
    qint64 startMs = 0;
    QString text;
    QString translation;
    bool hasTranslation = false;

    bool operator==(const LyricLine &) const = default;
};

struct ParsedLyric
{
    QVector<LyricLine> lines; // ordered by start time; equal times keep their order in the text
    qint64 offsetMs = 0;      // the "offset" tag, added to a position before the lookup
    QHash<QString, QString> tags;
};

// Reads LRC text and an optional translation in LRC form. Text in which no line begins with
// a time tag is not LRC and gives no lines.
ParsedLyric parseLrc(const QString &text, const QString &translation = {});

// The index of the line that is active at positionMs (the offset already added): the last
// line that has started; the first line before any has started; -1 without lines.
int activeLineAt(const QVector<LyricLine> &lines, qint64 positionMs);

} // namespace orv
