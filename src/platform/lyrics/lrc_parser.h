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
    qint64 offsetMs = 0; // the "offset" tag, within ±kMaxLyricOffsetMs; see lyricPosition()
    QHash<QString, QString> tags;
};

// An offset tag beyond a day cannot belong to a real recording; larger ones are held to it.
inline constexpr qint64 kMaxLyricOffsetMs = 24LL * 60 * 60 * 1000;

// The position the lookup uses: the player's position plus the offset, held to the range of
// the millisecond count instead of wrapping.
qint64 lyricPosition(qint64 positionMs, qint64 offsetMs);

// Reads LRC text and an optional translation in LRC form. Text in which no line begins with
// a time tag is not LRC and gives no lines.
ParsedLyric parseLrc(const QString &text, const QString &translation = {});

// The index of the line that is active at positionMs (the offset already added): the last
// line that has started; the first line before any has started; -1 without lines.
int activeLineAt(const QVector<LyricLine> &lines, qint64 positionMs);

} // namespace orv
