#include "platform/lyrics/lrc_parser.h"

#include <QMap>
#include <algorithm>
#include <limits>

namespace orv {

namespace {

// Minutes beyond this cannot be a real recording and would overflow the millisecond count.
constexpr qint64 kMaxMinutes = 1'000'000'000LL;

QVector<QStringView> splitLines(const QString &text)
{
    QVector<QStringView> out;
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        // Files written on Windows end their lines in CR LF; the CR is not part of the line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        out.append(line);
        start = end + 1;
    }
    return out;
}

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
    bool ok = false;
    const qint64 m = minutes.size() <= 10 ? minutes.toLongLong(&ok) : 0;
    tag.valid = ok && m <= kMaxMinutes;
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
void timedEntries(QStringView line, QVector<TimedText> &out)
{
    QVector<qint64> times;
    QString rest;
    qsizetype copyFrom = 0;
    for (qsizetype i = line.indexOf(u'['); i >= 0 && i < line.size();) {
        TimeTag tag;
        if (matchTimeTag(line, i, tag)) {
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
    rest.append(line.mid(copyFrom));
    for (qint64 t : times)
        out.append({t, rest});
}

bool beginsWithTimeTag(QStringView line)
{
    TimeTag tag;
    return matchTimeTag(line, 0, tag);
}

struct Scanned
{
    QVector<TimedText> entries;
    QHash<QString, QString> tags;
    bool isLrc = false;
};

Scanned scan(const QString &text)
{
    Scanned s;
    const QVector<QStringView> lines = splitLines(text);
    for (QStringView line : lines) {
        if (beginsWithTimeTag(line)) {
            s.isLrc = true;
        } else {
            QString name, value;
            if (matchTagLine(line, name, value)) {
                s.tags.insert(name, value);
                continue;
            }
        }
        timedEntries(line, s.entries);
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

    QHash<qint64, QString> translations;
    if (!translation.isEmpty()) {
        const Scanned tran = scan(translation);
        for (const TimedText &e : tran.entries) {
            if (e.text.isEmpty() || e.text == QLatin1String("//"))
                continue;
            translations.insert(e.ms, e.text); // a later line at the same time wins
        }
    }

    result.lines.reserve(main.entries.size());
    for (TimedText &e : main.entries) {
        LyricLine line;
        line.startMs = e.ms;
        line.text = std::move(e.text);
        const auto it = translations.constFind(e.ms);
        if (it != translations.constEnd()) {
            line.translation = *it;
            line.hasTranslation = true;
        }
        result.lines.append(std::move(line));
    }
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
