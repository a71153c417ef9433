/*
 * Checks how database rows become the readers' value types and which highlight colours they get,
 * with no database involved. Block text is split at character 31 into parts and at line breaks
 * into lines; blank pieces are dropped, but they still count towards ids and line breaks. The row
 * tests feed maps with missing, null or differently typed values to the fromMap functions. The
 * parsing and colour tests take their cases from the _data slot of the same name, which Qt Test
 * runs first.
 */
#include <QtTest>

#include "features/read/data/read_models.h"

using namespace orv;

// Lets a segment list be stored in a QVariant, which is how addColumn and QFETCH pass it.
Q_DECLARE_METATYPE(QList<orv::SermonSegment>)

namespace {
const QString US = QString(QChar(31));
SermonSegment seg(qint64 id, const QString &text, int before)
{
    return SermonSegment{id, text, before};
}

// Turns a list into text such as "(0,a,0) (1000001,b,1)", so a failed comparison prints both lists
// in full.
QString show(const QList<SermonSegment> &l)
{
    QStringList parts;
    for (const SermonSegment &s : l)
        parts << QStringLiteral("(%1,%2,%3)").arg(s.id).arg(s.text).arg(s.newlinesBefore);
    return parts.join(u' ');
}
} // namespace

class TestReadModels : public QObject
{
    Q_OBJECT
private slots:
    // The first segment of a part has the part index as its id; a later one has 1000000 + part *
    // 1000 + line, both counted from 0. The third value is the number of line breaks since the
    // previous segment.
    void parseSegments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<SermonSegment>>("expected");
        QTest::newRow("empty") << QString() << QList<SermonSegment>{};
        // Both parts are blank after trimming, so nothing is left to carry the line break.
        QTest::newRow("separators and blanks only") << (" " + US + "  \n") << QList<SermonSegment>{};
        QTest::newRow("two lines") << "a\nb" << QList<SermonSegment>{seg(0, "a", 0), seg(1000001, "b", 1)};
        QTest::newRow("two parts") << ("a" + US + "b") << QList<SermonSegment>{seg(0, "a", 0), seg(1, "b", 0)};
        QTest::newRow("leading breaks keep the part index") << "\n\nx" << QList<SermonSegment>{seg(0, "x", 2)};
        // Part 1 holds only blanks and two breaks. It yields no segment, but its breaks are added
        // to "b", which keeps id 2 for its own part.
        QTest::newRow("breaks of a blank part carry over")
            << ("a" + US + "\n \n" + US + "b") << QList<SermonSegment>{seg(0, "a", 0), seg(2, "b", 2)};
        QTest::newRow("parts and lines") << ("a\n\nb" + US + "\nc\nd")
                                         << QList<SermonSegment>{seg(0, "a", 0), seg(1000002, "b", 2), seg(1, "c", 1),
                                                                 seg(1001002, "d", 1)};
        // The empty part still uses up index 1, so "c" gets id 2. It contains no break, hence 0
        // before "c".
        QTest::newRow("blank-padded line, empty part, next part")
            << ("a\n\n b " + US + US + "c")
            << QList<SermonSegment>{seg(0, "a", 0), seg(1000002, "b", 2), seg(2, "c", 0)};
        // The second line holds nothing but trimmed characters, so it disappears like an empty
        // line.
        QTest::newRow("U+FEFF and U+3000 trimmed")
            << (QString(QChar(0xFEFF)) + "甲" + QChar(0x3000) + "\n" + QChar(0x3000) + QChar(0xFEFF))
            << QList<SermonSegment>{seg(0, "甲", 0)};
        // None of these characters counts as a line break, not even U+2028 or the carriage return,
        // so "z" has 0 breaks before it.
        QTest::newRow("every white space of the set")
            << (QString::fromUtf16(u"\t\v\f\r \u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F") + "z"
                + QString::fromUtf16(u"\u3000\uFEFF"))
            << QList<SermonSegment>{seg(0, "z", 0)};
        QTest::newRow("character 31 is no white space inside a line")
            << QStringLiteral("甲 乙") << QList<SermonSegment>{seg(0, "甲 乙", 0)};
        // U+200B is outside the trimmed set, so a line holding only this invisible character still
        // makes a segment.
        QTest::newRow("zero-width space is text")
            << QString(QChar(0x200B)) << QList<SermonSegment>{seg(0, QString(QChar(0x200B)), 0)};
    }
    void parseSegments()
    {
        QFETCH(QString, text);
        QFETCH(QList<SermonSegment>, expected);
        const QList<SermonSegment> got = SermonBlock::parseSegments(text);
        // The text form is compared first because its failure message is readable; the second
        // comparison checks the values themselves.
        QCOMPARE(show(got), show(expected));
        QCOMPARE(got, expected);
    }

    void idsCollidePastAThousandLines()
    {
        // Kept as written: line 1001 of part 0 and line 1 of part 1 share an id.
        QStringList lines;
        for (int i = 0; i < 1002; ++i)
            lines << QStringLiteral("l%1").arg(i);
        const QList<SermonSegment> s = SermonBlock::parseSegments(lines.join('\n') + US + "x\ny");
        QCOMPARE(s.size(), 1004);
        QCOMPARE(s.at(1001).id, qint64(1001001));
        QCOMPARE(s.at(1002).id, qint64(1));
        QCOMPARE(s.at(1003).id, qint64(1001001));
    }

    void fromMapDefaultsAndConversions()
    {
        const Sermon empty = Sermon::fromMap({});
        QCOMPARE(empty, Sermon{});
        // A null sort date falls back to the date code; the next check shows that a given one
        // wins.
        const Sermon noSort = Sermon::fromMap({{"date_code", "20010101"}, {"sort_date", QVariant()}, {"title", "t"}});
        QCOMPARE(noSort.sortDate, QString("20010101"));
        QCOMPARE(Sermon::fromMap({{"date_code", "a"}, {"sort_date", "b"}}).sortDate, QString("b"));
        // A date code stored as a number, a block number stored as text.
        QCOMPARE(Sermon::fromMap({{"date_code", qint64(20010101)}}).dateCode, QString("20010101"));
        // Numbers may arrive as text with blanks around them, an unknown column is ignored, and
        // the segments are parsed from block_text during the conversion.
        const SermonBlock b = SermonBlock::fromMap(
            {{"block_id", "7"}, {"block_number", " 12 "}, {"block_text", "a" + US + "b"}, {"other", 1}});
        QCOMPARE(b.blockId, qint64(7));
        QCOMPARE(b.blockNumber, qint64(12));
        QCOMPARE(b.segments.size(), 2);
        // Text that is no number becomes 0 instead of failing the row.
        QCOMPARE(SermonBlock::fromMap({{"block_number", "twelve"}}).blockNumber, qint64(0));
        QCOMPARE(SermonBlock::fromMap({{"block_number", 3.0}}).blockNumber, qint64(3));
        QVERIFY(SermonBlock::fromMap({}).segments.isEmpty());

        // Colour 1 stands in for a missing colour, and the next line shows that a null counts as
        // missing.
        QCOMPARE(SermonHighlight::fromMap({}).colorId, 1);
        QCOMPARE(BibleHighlight::fromMap({{"color_id", QVariant()}}).colorId, 1);
        QCOMPARE(BibleBookmark::fromMap({}).version, QString("ckjv"));

        // book and content are second choices for book_name and verse_text. When a row has both,
        // as in the next case, book_name and verse_text win.
        const RefVerse fallback =
            RefVerse::fromMap({{"book", "约翰福音"}, {"content", "经文"}, {"chapter", 3}, {"verse", 16}});
        QCOMPARE(fallback.bookName, QString("约翰福音"));
        QCOMPARE(fallback.verseText, QString("经文"));
        QCOMPARE(fallback.reference(), QString("约翰福音 3:16"));
        const RefVerse both =
            RefVerse::fromMap({{"book_name", "A"}, {"book", "B"}, {"verse_text", "x"}, {"content", "y"}});
        QCOMPARE(both.bookName, QString("A"));
        QCOMPARE(both.verseText, QString("x"));

        const BibleBookmark bm = BibleBookmark::fromMap({{"book_name", "John"},
                                                         {"chapter", qint64(3)},
                                                         {"verse", qint64(16)},
                                                         {"version", "kjv"},
                                                         {"created_at", qint64(1700000000000)}});
        QCOMPARE(bm.reference(), QString("John 3:16"));
        // A book name is text from a content file: its own "%1" or "%2" stays as it is.
        for (const QString &book : {QString("%1"), QString("书%2卷"), QString("%3 %1")}) {
            // Filling "%1 %2:%3" with chained arg() calls would break here: book "%1" goes in
            // first, the chapter then replaces that "%1", and the result is "3 16:%3".
            QCOMPARE(RefVerse::fromMap({{"book_name", book}, {"chapter", 3}, {"verse", 16}}).reference(),
                     book + " 3:16");
            QCOMPARE(BibleBookmark::fromMap({{"book_name", book}, {"chapter", 3}, {"verse", 16}}).reference(),
                     book + " 3:16");
        }
        QCOMPARE(bm.createdAt, qint64(1700000000000));

        const SermonSearchHit hit = SermonSearchHit::fromMap({{"date_code", "d"},
                                                              {"title", "t"},
                                                              {"block_number", qint64(2)},
                                                              {"snippet", "【x】"},
                                                              {"full_text", "x y"}});
        QCOMPARE(hit, (SermonSearchHit{"d", "t", 2, "【x】", "x y"}));
        QCOMPARE(SermonRefHit::fromMap({{"block_text", "q"}, {"block_number", "4"}}).blockNumber, qint64(4));
        QCOMPARE(SermonBookmark::fromMap({{"segment_id", qint64(1000002)}}).segmentId, qint64(1000002));
    }

    // Colours are written as 0xAARRGGBB, the layout of QColor::rgba(). The background depends on
    // the brightness; the swatch depends on the id alone.
    void highlightColors_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("background");
        QTest::addColumn<uint>("swatch");
        QTest::newRow("1 light") << 1 << false << 0xFFFFF59Du << 0xFFFFF176u;
        QTest::newRow("1 dark") << 1 << true << 0xFF827717u << 0xFFFFF176u;
        QTest::newRow("2 dark") << 2 << true << 0xFF52795Au << 0xFFA5D6A7u;
        QTest::newRow("3 light") << 3 << false << 0xFFBBDEFBu << 0xFF81D4FAu;
        QTest::newRow("4 dark") << 4 << true << 0xFF8E4A44u << 0xFFEF9A9Au;
        QTest::newRow("5 light") << 5 << false << 0xFFE1BEE7u << 0xFFCE93D8u;
        // An unknown id gets the light background of colour 1 even in dark mode: 0xFFFFF59D, not
        // the 0xFF827717 of the "1 dark" row.
        QTest::newRow("9 dark: light yellow") << 9 << true << 0xFFFFF59Du << 0xFFFFF176u;
        QTest::newRow("0 light") << 0 << false << 0xFFFFF59Du << 0xFFFFF176u;
    }
    void highlightColors()
    {
        QFETCH(int, id);
        QFETCH(bool, dark);
        QFETCH(uint, background);
        QFETCH(uint, swatch);
        using B = HighlightColors::Brightness;
        QCOMPARE(HighlightColors::background(id, dark ? B::Dark : B::Light).rgba(), background);
        QCOMPARE(HighlightColors::swatch(id).rgba(), swatch);
    }

    void swatchOrder()
    {
        // Copied into a vector so that it can be compared with a plain list, whatever container
        // the constant uses.
        QCOMPARE((std::vector<int>(HighlightColors::kSwatchOrder.begin(), HighlightColors::kSwatchOrder.end())),
                 (std::vector<int>{4, 3, 1, 2, 5}));
    }

    // What both readers' selection bars draw: the swatches in the bar's order, each in its colour.
    void swatchesForTheBars()
    {
        const QVariantList list = HighlightColors::swatches();
        QCOMPARE(list.size(), 5);
        const std::vector<std::pair<int, uint>> expected = {
            {4, 0xFFEF9A9Au}, {3, 0xFF81D4FAu}, {1, 0xFFFFF176u}, {2, 0xFFA5D6A7u}, {5, 0xFFCE93D8u}};
        // The size check above has to come first, since at(i) must not go past the end of the
        // list.
        for (int i = 0; i < 5; ++i) {
            const QVariantMap entry = list.at(i).toMap();
            QCOMPARE(entry.value("colorId").toInt(), expected[size_t(i)].first);
            // The entry holds a QColor inside the QVariant, not a number or a colour name, so it
            // is unpacked before its value is compared.
            QCOMPARE(entry.value("color").value<QColor>().rgba(), expected[size_t(i)].second);
        }
    }
};

// QColor is a plain value type, so these checks run without a GUI application.
QTEST_GUILESS_MAIN(TestReadModels)
#include "tst_read_models.moc"
