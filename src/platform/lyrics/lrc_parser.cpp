#include "platform/lyrics/lrc_parser.h"

#include <QVarLengthArray>
#include <algorithm>
#include <limits>

namespace orv {

namespace {

// Minutes beyond this cannot be a real recording and would overflow the millisecond count.
constexpr qint64 kMaxMinutes = 1'000'000'000LL;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct TimeTag
{
    qsizetype begin = 0;
    qsizetype end = 0; // one past ']'
    qint64 ms = 0;
    bool valid = false; // a tag of the right shape whose time can be represented
};

// Matches "[m+:ss]" or "[m+:ss.f+]" / "[m+:ss:f+]" at position i.
bool matchTimeTag(QStringView s, qsizetype i, TimeTag &tag)
{
    const qsizetype n = s.size();
    if (i >= n || s[i] != u'[')
        return false;
    qsizetype p = i + 1;
    const qsizetype minBegin = p;
    while (p < n && isDigit(s[p]))
        ++p;
    if (p == minBegin || p >= n || s[p] != u':')
        return false;
    const QStringView minutes = s.mid(minBegin, p - minBegin);
    ++p;
    if (p + 2 > n || !isDigit(s[p]) || !isDigit(s[p + 1]))
        return false;
    const int seconds = (s[p].unicode() - '0') * 10 + (s[p + 1].unicode() - '0');
    p += 2;
    int fraction = 0;
    if (p < n && (s[p] == u'.' || s[p] == u':')) {
        qsizetype q = p + 1;
        const qsizetype fracBegin = q;
        while (q < n && isDigit(s[q]))
            ++q;
        if (q == fracBegin)
            return false;
        // The first three digits are milliseconds; missing ones count as zeros.
        for (qsizetype k = 0; k < 3; ++k) {
            fraction *= 10;
            if (fracBegin + k < q)
                fraction += s[fracBegin + k].unicode() - '0';
        }
        p = q;
    }
    if (p >= n || s[p] != u']')
        return false;
    tag.begin = i;
    tag.end = p + 1;
    // Up to ten digits always fit; more cannot be a time.
    qint64 m = 0;
    if (minutes.size() <= 10) {
        for (const QChar d : minutes)
            m = m * 10 + (d.unicode() - '0');
    }
    tag.valid = minutes.size() <= 10 && m <= kMaxMinutes;
    tag.ms = tag.valid ? m * 60000 + seconds * 1000 + fraction : 0;
    return true;
}

// A line such as "[ti:Title]" or "[offset:+500]": "[", a name without digits, ":", a value, "]".
bool matchTagLine(QStringView line, QString &name, QString &value)
{
    if (!line.startsWith(u'['))
        return false;
    qsizetype p = 1;
    while (p < line.size() && line[p] != u':') {
        if (isDigit(line[p]))
            return false;
        ++p;
    }
    if (p >= line.size())
        return false;
    const qsizetype close = line.lastIndexOf(u']');
    if (close <= p)
        return false;
    name = line.mid(1, p - 1).toString();
    value = line.mid(p + 1, close - p - 1).toString();
    return true;
}

qint64 parseOffset(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return 0;
    qsizetype i = (v[0] == u'+' || v[0] == u'-') ? 1 : 0;
    if (i >= v.size())
        return 0;
    for (qsizetype k = i; k < v.size(); ++k)
        if (!isDigit(v[k]))
            return 0;
    // Digits beyond what a number holds are a bound too, with their sign.
    const bool negative = v[0] == u'-';
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        return negative ? -kMaxLyricOffsetMs : kMaxLyricOffsetMs;
    return std::clamp(n, -kMaxLyricOffsetMs, kMaxLyricOffsetMs);
}

struct TimedText
{
    qint64 ms;
    QString text;
};

// Splits one line into (time, text) pairs: every time tag anywhere in it is removed from the
// text and gives one entry.
// first: the time tag the line begins with, when it does.
void timedEntries(QStringView line, const TimeTag *first, QVector<TimedText> &out)
{
    QVarLengthArray<qint64, 4> times;
    QString rest;
    qsizetype copyFrom = 0;
    for (qsizetype i = line.indexOf(u'['); i >= 0 && i < line.size();) {
        TimeTag tag;
        const bool matched = i == 0 && first ? (tag = *first, true) : matchTimeTag(line, i, tag);
        if (matched) {
            rest.append(line.mid(copyFrom, tag.begin - copyFrom));
            copyFrom = tag.end;
            if (tag.valid)
                times.append(tag.ms);
            i = line.indexOf(u'[', tag.end);
        } else {
            i = line.indexOf(u'[', i + 1);
        }
    }
    if (times.isEmpty())
        return;
    if (rest.isEmpty())
        rest = line.mid(copyFrom).toString();
    else
        rest.append(line.mid(copyFrom));
    for (qint64 t : times)
        out.append({t, rest});
}

struct Scanned
{
    QVector<TimedText> entries;
    QHash<QString, QString> tags;
    bool isLrc = false;
    bool inOrder = true; // the entries' times never go down
};

// One pass over the lines.
Scanned scan(const QString &text)
{
    Scanned s;
    const QStringView all(text);
    // Most lines hold one time tag.
    s.entries.reserve(all.count(u'\n') + 1);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        start = end + 1;
        // Files written on Windows end their lines in CR LF; the CR is not part of the line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        TimeTag first;
        const bool timed = matchTimeTag(line, 0, first);
        if (timed) {
            s.isLrc = true;
        } else {
            QString name, value;
            if (matchTagLine(line, name, value)) {
                s.tags.insert(name, value);
                continue;
            }
        }
        const qsizetype before = s.entries.size();
        timedEntries(line, timed ? &first : nullptr, s.entries);
        for (qsizetype k = std::max<qsizetype>(before, 1); k < s.entries.size() && s.inOrder; ++k)
            s.inOrder = s.entries[k - 1].ms <= s.entries[k].ms;
    }
    if (!s.isLrc)
        s.entries.clear();
    return s;
}

} // namespace

ParsedLyric parseLrc(const QString &text, const QString &translation)
{
    ParsedLyric result;
    Scanned main = scan(text);
    if (!main.isLrc)
        return result;
    result.tags = std::move(main.tags);
    result.offsetMs = parseOffset(result.tags.value(QStringLiteral("offset")));

    // The translation's entries by time; among entries of one time the last one counts.
    QVector<TimedText> translations;
    if (!translation.isEmpty()) {
        Scanned tran = scan(translation);
        translations.reserve(tran.entries.size());
        for (TimedText &e : tran.entries) {
            if (e.text.isEmpty() || e.text == QLatin1String("//"))
                continue;
            translations.append(std::move(e));
        }
        if (!tran.inOrder)
            std::stable_sort(translations.begin(), translations.end(),
                             [](const TimedText &a, const TimedText &b) { return a.ms < b.ms; });
    }

    result.lines.reserve(main.entries.size());
    for (TimedText &e : main.entries) {
        LyricLine line;
        line.startMs = e.ms;
        line.text = std::move(e.text);
        const auto after = std::upper_bound(translations.cbegin(), translations.cend(), e.ms,
                                            [](qint64 ms, const TimedText &t) { return ms < t.ms; });
        if (after != translations.cbegin() && (after - 1)->ms == e.ms) {
            line.translation = (after - 1)->text;
            line.hasTranslation = true;
        }
        result.lines.append(std::move(line));
    }
    if (!main.inOrder)
        std::stable_sort(result.lines.begin(), result.lines.end(),
                         [](const LyricLine &a, const LyricLine &b) { return a.startMs < b.startMs; });
    return result;
}

qint64 lyricPosition(qint64 positionMs, qint64 offsetMs)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    if (offsetMs > 0 && positionMs > top - offsetMs)
        return top;
    if (offsetMs < 0 && positionMs < bottom - offsetMs)
        return bottom;
    return positionMs + offsetMs;
}

int activeLineAt(const QVector<LyricLine> &lines, qint64 positionMs)
{
    if (lines.isEmpty())
        return -1;
    // First line that starts after the position; the one before it is active.
    const auto it = std::upper_bound(lines.begin(), lines.end(), positionMs,
                                     [](qint64 pos, const LyricLine &l) { return pos < l.startMs; });
    const int index = int(it - lines.begin()) - 1;
    return std::max(index, 0);
}

} // namespace orv
