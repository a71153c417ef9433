/*
 * Turns a chapter's verses into timed lyric text: lineStarts gives each verse a start, then
 * buildLrcString writes the verses in list order, with timeTag formatting each start. heldPosition
 * works from the recorded starts alone and has to round the way timeTag does. No state is kept
 * between calls.
 */
#include "features/bible/utils/bible_lrc_converter.h"

#include <QRegularExpression>

namespace orv {

QString BibleLrcConverter::timeTag(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    const qint64 minutes = ms / 60000;
    const qint64 seconds = (ms / 1000) % 60;
    // Cut off, not rounded: 65439 ms gives [01:05.43].
    const qint64 hundredths = (ms % 1000) / 10;
    return QStringLiteral("[%1:%2.%3]")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(hundredths, 2, 10, QLatin1Char('0'));
}

// Starts of 0, 5000, 0, 9000, 0, 0 become 0, 5000, 5000, 9000, 9000, 9000 in the forward pass,
// then 0, 5000, 9000, 9000, 9010, 9020.
QList<qint64> BibleLrcConverter::lineStarts(const QList<BibleVerse> &verses)
{
    QList<qint64> starts(verses.size(), 0);
    qint64 previous = 0;
    for (int i = 0; i < verses.size(); ++i) {
        starts[i] = verses[i].startMs > 0 ? verses[i].startMs : previous;
        previous = starts[i];
    }
    // Backwards: an untimed verse after a timed one takes the next timed start, if one follows;
    // after the last timed one it follows that one's start.
    qint64 next = -1;
    qint64 trailing = 0;
    for (qsizetype i = verses.size() - 1; i >= 0; --i) {
        if (verses[i].startMs > 0)
            next = verses[i].startMs;
        else if (next < 0 && starts[i] > 0)
            ++trailing;
        else if (next >= 0 && starts[i] > 0)
            starts[i] = next;
    }
    for (qsizetype i = verses.size() - trailing, k = 1; i < verses.size(); ++i, ++k)
        starts[i] += 10 * k;
    return starts;
}

qint64 BibleLrcConverter::heldPosition(const QList<BibleVerse> &verses, bool hundredths)
{
    for (qsizetype i = verses.size() - 1; i >= 0; --i) {
        // Drops the same digit as timeTag: 12345 is written as 12.34, so the held position is
        // 12340.
        if (verses[i].startMs > 0)
            return hundredths ? verses[i].startMs / 10 * 10 : verses[i].startMs;
    }
    return -1;
}

QString BibleLrcConverter::buildLrcString(const QList<BibleVerse> &verses)
{
    // A run of breaks becomes one space, so "\r\n" does not leave two.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n\u2028\u2029]+"));
    QString out;
    const QList<qint64> starts = lineStarts(verses);
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const BibleVerse &v = verses[i];
        const qint64 start = starts[i];
        QString text = v.verseText;
        // One verse is one lyric line.
        text.replace(lineBreaks, QStringLiteral(" "));
        out += timeTag(start);
        out += u' ';
        out += QString::number(v.verse);
        out += u' ';
        out += text;
        out += u'\n';
    }
    return out;
}

} // namespace orv
