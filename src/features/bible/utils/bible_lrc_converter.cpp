#include "features/bible/utils/bible_lrc_converter.h"

#include <QRegularExpression>

namespace orv {

QString BibleLrcConverter::timeTag(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    const qint64 minutes = ms / 60000;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 hundredths = (ms % 1000) / 10;
    return QStringLiteral("[%1:%2.%3]")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(hundredths, 2, 10, QLatin1Char('0'));
}

QString BibleLrcConverter::buildLrcString(const QList<BibleVerse> &verses)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n\u2028\u2029]+"));
    QString out;
    qint64 previous = 0;
    for (const BibleVerse &v : verses) {
        // An untimed verse keeps the previous verse's start, so the lines stay in time order and
        // the highlight does not jump back to the top of the chapter.
        const qint64 start = v.startMs > 0 ? v.startMs : previous;
        previous = start;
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
