/*
 * Turns result rows, handed over as maps from column name to value, into the reading records, and
 * highlight colour ids into colours. The fromMap functions read through intOf and textOf, which
 * take the fallback for a missing or null column and otherwise convert whatever kind of value was
 * stored. SermonBlock::fromMap also passes its text to parseSegments, which cuts it into numbered
 * lines. The colour functions share one constant table indexed by colour id minus one. The
 * functions keep no state between calls, and a value that cannot be converted yields a default
 * instead of an error.
 */
#include "features/read/data/read_models.h"

#include <cmath>

namespace orv {

namespace {

// Returns true for a column that is not in the row, invalid or null, and then leaves *out
// untouched; callers may use *out only after false.
bool absent(const QVariantMap &row, const char *column, QVariant *out)
{
    const auto it = row.constFind(QLatin1String(column));
    if (it == row.constEnd() || !it->isValid() || it->isNull())
        return true;
    *out = *it;
    return false;
}

// An integer column; a text holding a whole number is read as that number, anything that is
// not a number keeps the default.
qint64 intOf(const QVariantMap &row, const char *column, qint64 fallback)
{
    QVariant v;
    if (absent(row, column, &v))
        return fallback;
    return readIntValue(v, fallback);
}

} // namespace

// Numbers are converted directly and other kinds go through their text, so 7, 7.0 and " 7 " all
// give 7.
qint64 readIntValue(const QVariant &v, qint64 fallback)
{
    if (!v.isValid() || v.isNull())
        return fallback;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short: return v.toLongLong();
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. Casting a
        // double outside the range of qint64 is undefined, hence the bound just below 2^63 and the
        // refusal of NaN and infinity.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : fallback;
    }
    default: {
        const QString t = trimReadWhiteSpace(v.toString());
        bool ok = false;
        // The exact integer parse comes first because a double cannot hold every whole number
        // above 2^53, so large ids would change. Only text that fails it is tried as a decimal:
        // "3.7" gives 3, "1e3" gives 1000, and "abc" or an empty text gives the fallback.
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        return ok && std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : fallback;
    }
    }
}

QString readTextValue(const QVariant &v, const QString &fallback)
{
    if (!v.isValid() || v.isNull())
        return fallback;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // A whole number stored as a double loses its decimal part, so 2024.0 reads as "2024".
        // From 1e15 on, and for fractions, the 15-digit form below applies: 0.5 stays "0.5" and
        // 1e15 becomes "1e+15".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default: return v.toString();
    }
}

namespace {

// A text column; numbers become their decimal text, blobs are read as UTF-8.
QString textOf(const QVariantMap &row, const char *column, const QString &fallback = {})
{
    QVariant v;
    if (absent(row, column, &v))
        return fallback;
    return readTextValue(v, fallback);
}

// The second column is read only when the first is missing or null; an empty text in the first
// counts as a value and is kept.
QString textOrOther(const QVariantMap &row, const char *column, const char *other)
{
    QVariant v;
    return absent(row, column, &v) ? textOf(row, other) : textOf(row, column);
}

} // namespace

bool isReadWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 9 && u <= 13) || u == 32)
        return true;
    // Below 0x85 only 9 to 13 and 32 count, so ASCII text leaves here without the longer
    // comparison.
    if (u < 0x85)
        return false;
    return u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029
           || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString trimReadWhiteSpace(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isReadWhiteSpace(text.at(from)))
        ++from;
    while (to > from && isReadWhiteSpace(text.at(to - 1)))
        --to;
    // Text with nothing to strip is returned as it is, without building a new string. For text
    // that is all white space the first loop runs to the end, from equals to, and the result is
    // empty.
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

Sermon Sermon::fromMap(const QVariantMap &row)
{
    Sermon s;
    s.dateCode = textOf(row, "date_code");
    s.title = textOf(row, "title");
    s.dateText = textOf(row, "date_text");
    s.sortDate = textOrOther(row, "sort_date", "date_code");
    s.location = textOf(row, "location");
    return s;
}

// Walks the parts and their lines, carrying in pending the newlines passed since the last segment.
// With | for character 31, "A\nB|\n|C" gives A (id 0, 0 newlines before), B (id 1000001, 1
// newline) and C (id 2, 1 newline). Empty text gives an empty list, and newlines after the last
// segment are dropped.
QList<SermonSegment> SermonBlock::parseSegments(const QString &blockText)
{
    QList<SermonSegment> out;
    const QStringList parts = blockText.split(QChar(31));
    int pending = 0;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString &part = parts.at(p);
        if (trimReadWhiteSpace(part).isEmpty()) {
            // A blank part yields no segment but still uses up its index p, so the ids of later
            // parts do not shift. Its newlines count towards the next segment.
            pending += int(part.count(QLatin1Char('\n')));
            continue;
        }
        const QStringList lines = part.split(QLatin1Char('\n'));
        bool produced = false;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QString text = trimReadWhiteSpace(lines.at(l));
            if (!text.isEmpty()) {
                const qint64 id = produced ? 1000000 + qint64(p) * 1000 + qint64(l) : qint64(p);
                out.append(SermonSegment{id, text, pending});
                pending = 0;
                produced = true;
            }
            // A newline follows each line but the last of the part. For "A\n" the split gives "A"
            // and "", which counts one newline, handed to the first segment of the next part.
            if (l + 1 < lines.size())
                ++pending;
        }
    }
    return out;
}

SermonBlock SermonBlock::fromMap(const QVariantMap &row)
{
    SermonBlock b;
    b.blockId = intOf(row, "block_id", 0);
    b.blockNumber = intOf(row, "block_number", 0);
    b.segments = parseSegments(textOf(row, "block_text"));
    return b;
}

SermonHighlight SermonHighlight::fromMap(const QVariantMap &row)
{
    SermonHighlight h;
    h.id = intOf(row, "id", 0);
    h.dateCode = textOf(row, "date_code");
    h.startBlock = intOf(row, "start_block", 0);
    h.startSegment = intOf(row, "start_segment", 0);
    h.endBlock = intOf(row, "end_block", 0);
    h.endSegment = intOf(row, "end_segment", 0);
    // The id is stored as read, without a range check; HighlightColors handles ids outside its
    // table when the colour is looked up.
    h.colorId = int(intOf(row, "color_id", 1));
    h.createdAt = intOf(row, "created_at", 0);
    return h;
}

SermonBookmark SermonBookmark::fromMap(const QVariantMap &row)
{
    SermonBookmark b;
    b.id = intOf(row, "id", 0);
    b.dateCode = textOf(row, "date_code");
    b.blockNumber = intOf(row, "block_number", 0);
    b.segmentId = intOf(row, "segment_id", 0);
    b.title = textOf(row, "title");
    return b;
}

SermonSearchHit SermonSearchHit::fromMap(const QVariantMap &row)
{
    SermonSearchHit h;
    h.dateCode = textOf(row, "date_code");
    h.title = textOf(row, "title");
    h.blockNumber = intOf(row, "block_number", 0);
    h.snippet = textOf(row, "snippet");
    h.fullText = textOf(row, "full_text");
    return h;
}

SermonRefHit SermonRefHit::fromMap(const QVariantMap &row)
{
    SermonRefHit h;
    h.dateCode = textOf(row, "date_code");
    h.title = textOf(row, "title");
    h.blockNumber = intOf(row, "block_number", 0);
    h.blockText = textOf(row, "block_text");
    return h;
}

RefVerse RefVerse::fromMap(const QVariantMap &row)
{
    RefVerse v;
    // Rows may name the book and the text in either of two ways, so both column names are tried.
    v.bookName = textOrOther(row, "book_name", "book");
    v.chapter = intOf(row, "chapter", 0);
    v.verse = intOf(row, "verse", 0);
    v.verseText = textOrOther(row, "verse_text", "content");
    return v;
}

QString RefVerse::reference() const
{
    // The three-argument arg fills all places in one pass, so a percent sign followed by a digit
    // in the book name is not taken for a placeholder.
    return QStringLiteral("%1 %2:%3").arg(bookName, QString::number(chapter), QString::number(verse));
}

BibleHighlight BibleHighlight::fromMap(const QVariantMap &row)
{
    BibleHighlight h;
    h.id = intOf(row, "id", 0);
    h.startVerse = intOf(row, "start_verse", 0);
    h.endVerse = intOf(row, "end_verse", 0);
    h.colorId = int(intOf(row, "color_id", 1));
    return h;
}

BibleBookmark BibleBookmark::fromMap(const QVariantMap &row)
{
    BibleBookmark b;
    b.id = intOf(row, "id", 0);
    // The default has to be passed here: without it a missing column would overwrite the member's
    // initial "ckjv" with an empty text.
    b.version = textOf(row, "version", QStringLiteral("ckjv"));
    b.bookName = textOf(row, "book_name");
    b.chapter = intOf(row, "chapter", 0);
    b.verse = intOf(row, "verse", 0);
    b.title = textOf(row, "title");
    b.createdAt = intOf(row, "created_at", 0);
    return b;
}

QString BibleBookmark::reference() const
{
    return QStringLiteral("%1 %2:%3").arg(bookName, QString::number(chapter), QString::number(verse));
}

namespace {
struct Shades
{
    QRgb light;
    QRgb dark;
    QRgb swatch;
};
// Highlights store the colour id, and row id - 1 holds its colours, so reordering the rows would
// recolour saved highlights. The number of rows must match the range in known(). Values are
// 0xAARRGGBB, all opaque.
constexpr Shades kShades[5] = {
    {0xFFFFF59D, 0xFF827717, 0xFFFFF176}, // yellow
    {0xFFC8E6C9, 0xFF52795A, 0xFFA5D6A7}, // green
    {0xFFBBDEFB, 0xFF3A6785, 0xFF81D4FA}, // blue
    {0xFFFFCDD2, 0xFF8E4A44, 0xFFEF9A9A}, // red
    {0xFFE1BEE7, 0xFF6E5386, 0xFFCE93D8}, // purple
};
bool known(int id)
{
    return id >= 1 && id <= 5;
}
} // namespace

// For example, id 3 under Dark takes row 2 and gives 0xFF3A6785; id 0 or 6 returns before the
// brightness is looked at.
QColor HighlightColors::background(int colorId, Brightness brightness)
{
    if (!known(colorId))
        return QColor::fromRgba(kShades[0].light);
    const Shades &s = kShades[colorId - 1];
    return QColor::fromRgba(brightness == Brightness::Dark ? s.dark : s.light);
}

QColor HighlightColors::swatch(int colorId)
{
    return QColor::fromRgba(kShades[known(colorId) ? colorId - 1 : 0].swatch);
}

// With the present order the list runs red, blue, yellow, green, purple.
QVariantList HighlightColors::swatches()
{
    QVariantList out;
    for (int id : kSwatchOrder)
        out << QVariantMap{{"colorId", id}, {"color", swatch(id)}};
    return out;
}

} // namespace orv
