#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace orv {

// The immutable records that every reading screen exchanges, each built from one result row of
// a content database or the user database. A column that is missing or null takes the record's
// default; a column stored as another kind (a number kept as text, a text kept as a number) is
// converted rather than failing the whole row, since the content files come from elsewhere.

// Unicode white space as the reading data trims it: 9..13, 32, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF (which QString::trimmed
// keeps). Character 31 is not white space.
bool isReadWhiteSpace(QChar c);
QString trimReadWhiteSpace(const QString &text);

// One column's value as the records read it (a null or invalid value takes the fallback): an
// integer, with a text holding a number read as that number; a text, with numbers as their
// decimal text and blobs read as UTF-8.
qint64 readIntValue(const QVariant &value, qint64 fallback);
QString readTextValue(const QVariant &value, const QString &fallback = {});

// One row of `sermons`.
struct Sermon
{
    QString dateCode;
    QString title;
    QString dateText;
    QString sortDate; // the date code when the row has no sort date
    QString location;

    static Sermon fromMap(const QVariantMap &row);
    bool operator==(const Sermon &) const = default;
};

// One non-empty line of a block. Its id is stored in highlights, bookmarks and the reading
// position, so the numbering of SermonBlock::parseSegments must never change.
struct SermonSegment
{
    qint64 id = 0;
    QString text;
    int newlinesBefore = 0;

    bool operator==(const SermonSegment &) const = default;
};

// One paragraph of a sermon; the raw text is kept only as its segments.
struct SermonBlock
{
    qint64 blockId = 0;
    qint64 blockNumber = 0;
    QList<SermonSegment> segments;

    static SermonBlock fromMap(const QVariantMap &row);
    // Parts are separated by character 31, lines within a part by "\n". The first segment of
    // part p has the id p, later ones 1000000 + p * 1000 + line index (ids coincide with those
    // of the next part once a part reaches 1000 lines).
    static QList<SermonSegment> parseSegments(const QString &blockText);
    bool operator==(const SermonBlock &) const = default;
};

struct SermonHighlight
{
    qint64 id = 0;
    QString dateCode;
    qint64 startBlock = 0;
    qint64 startSegment = 0;
    qint64 endBlock = 0;
    qint64 endSegment = 0;
    int colorId = 1;
    qint64 createdAt = 0;

    static SermonHighlight fromMap(const QVariantMap &row);
    bool operator==(const SermonHighlight &) const = default;
};

struct SermonBookmark
{
    qint64 id = 0;
    QString dateCode;
    qint64 blockNumber = 0;
    qint64 segmentId = 0;
    QString title;

    static SermonBookmark fromMap(const QVariantMap &row);
    bool operator==(const SermonBookmark &) const = default;
};

struct SermonSearchHit
{
    QString dateCode;
    QString title;
    qint64 blockNumber = 0;
    QString snippet; // full-text hits mark the matched words with 【 and 】
    QString fullText; // the whole block, character 31 shown as a blank

    static SermonSearchHit fromMap(const QVariantMap &row);
    bool operator==(const SermonSearchHit &) const = default;
};

// A sermon paragraph that quotes a Bible verse.
struct SermonRefHit
{
    QString dateCode;
    QString title;
    qint64 blockNumber = 0;
    QString blockText;

    static SermonRefHit fromMap(const QVariantMap &row);
    bool operator==(const SermonRefHit &) const = default;
};

// A Bible verse that a sermon paragraph refers to.
struct RefVerse
{
    QString bookName;
    qint64 chapter = 0;
    qint64 verse = 0;
    QString verseText;

    static RefVerse fromMap(const QVariantMap &row);
    // "book chapter:verse"
    QString reference() const;
    bool operator==(const RefVerse &) const = default;
};

// A highlight within one chapter (the reader asks chapter by chapter).
struct BibleHighlight
{
    qint64 id = 0;
    qint64 startVerse = 0;
    qint64 endVerse = 0;
    int colorId = 1;

    static BibleHighlight fromMap(const QVariantMap &row);
    bool operator==(const BibleHighlight &) const = default;
};

struct BibleBookmark
{
    qint64 id = 0;
    QString version = QStringLiteral("ckjv");
    QString bookName;
    qint64 chapter = 0;
    qint64 verse = 0;
    QString title;
    qint64 createdAt = 0;

    static BibleBookmark fromMap(const QVariantMap &row);
    QString reference() const;
    bool operator==(const BibleBookmark &) const = default;
};

// Where the Bible reader opens.
struct BibleReaderTarget
{
    QString bookName;
    int chapter = 0;
    int verse = 0;

    bool operator==(const BibleReaderTarget &) const = default;
};

// Where the sermon reader opens; without a block it resumes at the saved position.
struct SermonReaderTarget
{
    QString dateCode;
    std::optional<qint64> blockNumber;

    bool operator==(const SermonReaderTarget &) const = default;
};

// The five highlight colours (ids 1 to 5). An id outside 1..5 shows as colour 1 — in its
// light shade under either brightness.
class HighlightColors
{
public:
    enum class Brightness { Light, Dark };

    static QColor background(int colorId, Brightness brightness);
    static QColor swatch(int colorId);
    // The order in which the selection bars offer the swatches (then "no colour").
    static constexpr std::array<int, 5> kSwatchOrder = {4, 3, 1, 2, 5};
    // The bars' swatches in that order, for QML: {colorId, color} each.
    static QVariantList swatches();
};

} // namespace orv
