/*
 * Checks how verse start times are read from stored text and written back as LRC.
 * BibleTimestampParser::parse() takes JSON in several shapes or LRC lines and yields VerseStarts,
 * which describe() flattens to text so that one comparison covers order and values.
 * BibleLrcConverter::buildLrcString() goes the other way, and its output is also fed to the lyric
 * parser and to the timestamp parser to show that both can use it. The tests share no state, and
 * most take their cases from a _data function of the same name.
 */
#include <QtTest>

#include "platform/lyrics/lrc_parser.h"

#include "features/bible/utils/bible_lrc_converter.h"
#include "features/bible/utils/bible_timestamp_parser.h"

// Lets a list of verses travel as a test data column. The macro has to stand at global scope,
// which is why the type is written with its namespace here.
Q_DECLARE_METATYPE(QList<orv::BibleVerse>)

using namespace orv;

namespace {

// "1:1000,2:3000" — the expected entries in the order they were first added.
QString describe(const VerseStarts &s)
{
    // Entries are joined in the order the container gives them, unsorted, so a wrong order fails
    // the comparison just as a wrong time does.
    QStringList parts;
    for (const auto &e : s.entries())
        parts << QStringLiteral("%1:%2").arg(e.first).arg(e.second);
    return parts.join(u',');
}

} // namespace

class TestBibleTimestamps : public QObject
{
    Q_OBJECT
private slots:
    void parsesEveryStoredForm_data()
    {
        // An expected value of "" means that no entry was read: unusable text gives an empty
        // result, not an error.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("absent") << QString() << "";
        QTest::newRow("blanks") << " \n\t "
                                << "";
        QTest::newRow("objects verse/start_ms") << R"([{"verse":1,"start_ms":0},{"verse":2,"start_ms":4200}])"
                                                << "1:0,2:4200";
        QTest::newRow("objects v/time") << R"([{"v":3,"time":900}])"
                                        << "3:900";
        // A null under the preferred key counts as absent, so the next alias is tried.
        QTest::newRow("verse null falls to v") << R"([{"verse":null,"v":3,"start":10}])"
                                               << "3:10";
        QTest::newRow("index and timestamp only") << R"([{"index":4,"timestamp":77},{"index":5,"timeMs":88}])"
                                                  << "4:77,5:88";
        QTest::newRow("every time alias") << R"([{"v":1,"startTime":1},{"v":2,"start_time":2},{"v":3,"timeMs":3}])"
                                          << "1:1,2:2,3:3";
        QTest::newRow("verse as text") << R"([{"verse":"7","start_ms":700}])"
                                       << "7:700";
        // A verse number may be an integer or integer text, but 7.0 is refused. Times are more
        // lenient: in the next rows reals are accepted and cut to whole milliseconds.
        QTest::newRow("verse as real is skipped") << R"([{"verse":7.0,"start_ms":700},{"verse":8,"start_ms":800}])"
                                                  << "8:800";
        QTest::newRow("time as real truncates") << R"([{"verse":1,"start_ms":1500.9}])"
                                                << "1:1500";
        QTest::newRow("time as real text") << R"([{"verse":1,"start_ms":"2500.5"}])"
                                           << "1:2500";
        QTest::newRow("time as letters is skipped") << R"([{"verse":1,"start_ms":"soon"},{"verse":2,"start_ms":20}])"
                                                    << "2:20";
        // Number words such as "NaN" have no millisecond value, so those entries are dropped and
        // the reading goes on to verse 3.
        QTest::newRow("NaN time is skipped")
            << R"([{"verse":1,"start_ms":"NaN"},{"verse":2,"start_ms":"Infinity"},{"verse":3,"start_ms":30}])"
            << "3:30";
        QTest::newRow("negative time is skipped") << R"([{"verse":1,"start_ms":-5},{"verse":2,"start_ms":5}])"
                                                  << "2:5";
        QTest::newRow("non-objects among objects are skipped")
            << R"([{"verse":1,"start_ms":1},5,"x",{"verse":2,"start_ms":2}])"
            << "1:1,2:2";
        // Verse 1 is given twice: the second start, 9, overwrites the first, but the verse keeps
        // its place ahead of verse 2.
        QTest::newRow("later entry replaces in place")
            << R"([{"verse":1,"start_ms":1},{"verse":2,"start_ms":2},{"verse":1,"start_ms":9}])"
            << "1:9,2:2";
        QTest::newRow("numbers") << "[0, 3000, 6000]"
                                 << "1:0,2:3000,3:6000";
        // In a plain list the verse is the position counted from 1. The null stores nothing but
        // still uses up position 2, so 3000.9 belongs to verse 3.
        QTest::newRow("numbers with null and real") << "[1000,null,3000.9]"
                                                    << "1:1000,3:3000";
        QTest::newRow("numbers with exponent") << "[1e3, 2.5e3]"
                                               << "1:1000,2:2500";
        // The first element decides how a list is read. Text there rules out the number form, so
        // the 100 after it is not taken as verse 2.
        QTest::newRow("first element text: read as LRC, nothing") << R"(["0", 100])"
                                                                  << "";
        QTest::newRow("wrapped under verses") << R"({"verses":[{"verse":2,"start_ms":20}]})"
                                              << "2:20";
        QTest::newRow("wrapped under timestamps") << R"({"timestamps":[10,20]})"
                                                  << "1:10,2:20";
        QTest::newRow("wrapped under data") << R"({"data":[{"v":1,"time":5}]})"
                                            << "1:5";
        // A wrapper key holding null is passed over and the search moves on to the next key.
        QTest::newRow("items when verses is null") << R"({"verses":null,"items":[{"verse":1,"start":11}]})"
                                                   << "1:11";
        // Unwrapping goes one level deep: the list under the inner "data" is not looked for.
        QTest::newRow("verses holding an object") << R"({"verses":{"data":[1,2]}})"
                                                  << "";
        // Unlike null, a value of the wrong type ends the search, so the usable list under "items"
        // is left unread.
        QTest::newRow("first present wrapper decides") << R"({"data":"x","items":[1,2]})"
                                                       << "";
        QTest::newRow("empty list") << "[]"
                                    << "";
        QTest::newRow("empty object") << "{}"
                                      << "";
        QTest::newRow("broken JSON") << R"([{"verse":1,)"
                                     << "";
        // Five thousand unclosed brackets must come back as an empty result and not exhaust the
        // stack.
        QTest::newRow("deep nesting") << QString(5000, u'[') << "";
        // The fraction is scaled by its length: two digits are hundredths (.20 is 200 ms) and
        // three are thousandths (.205 is 205 ms). Other lengths make the tag invalid, as the rows
        // below show.
        QTest::newRow("lrc hundredths") << "[00:05.20] 2 In the beginning"
                                        << "2:5200";
        QTest::newRow("lrc thousandths") << "[00:05.205]1 text"
                                         << "1:5205";
        QTest::newRow("lrc one fraction digit is no tag") << "[00:05.2] 1 a"
                                                          << "";
        QTest::newRow("lrc four fraction digits is no tag") << "[00:05.2050] 1 a"
                                                            << "";
        // A line without a leading number takes its count among the tagged lines: "b" is the
        // second, so verse 2. An explicit number such as 5 is used as it stands.
        QTest::newRow("lrc numbers and counts") << "[00:00.00] 1 a\n[00:03.00] b\r\n[00:06.00] 5 c"
                                                << "1:0,2:3000,5:6000";
        // A lone carriage return also ends a line. "title" and "note" have no tag and do not raise
        // the count, so "b" is verse 2, not 4.
        QTest::newRow("lrc untagged lines are not counted") << "title\n[00:01.00] a\r\rnote\r[00:02.00] b"
                                                            << "1:1000,2:2000";
        // The first tag gives the time. What follows it on the second line is another tag and not
        // a digit, so the 9 is not seen and the count, 2, becomes the verse.
        QTest::newRow("lrc two tags on a line") << "[00:01.00] 7 a\n[00:02.00][00:09.00] 9 b"
                                                << "7:1000,2:2000";
        // Minutes are not limited to 59: 75 * 60000 + 5500 = 4505500.
        QTest::newRow("lrc minutes beyond the hour") << "[75:05.50] 1 a"
                                                     << "1:4505500";
        QTest::newRow("lrc tag inside the line") << "verse [00:04.00] 3 x"
                                                 << "3:4000";
        // Twenty digits do not fit an integer, so the number is ignored and the line count, 1, is
        // used.
        QTest::newRow("lrc huge verse digits use the count") << "[00:01.00] 99999999999999999999 a"
                                                             << "1:1000";
        QTest::newRow("lrc full-width digits are no tag") << QString::fromUtf8("[００:０１.００] 1") << "";
        QTest::newRow("neither") << "hello world"
                                 << "";
    }

    void parsesEveryStoredForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(BibleTimestampParser::parse(text)), expected);
    }

    void writesLrc_data()
    {
        QTest::addColumn<QList<BibleVerse>>("verses");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << QList<BibleVerse>{} << "";
        // Hundredths are cut, not rounded: 62345 ms is 1 min 2.345 s and is written as 01:02.34.
        QTest::newRow("tag rounding") << QList<BibleVerse>{{5, "verse five", 62345}} << "[01:02.34] 5 verse five\n";
        QTest::newRow("999 ms truncates") << QList<BibleVerse>{{1, "a", 999}} << "[00:00.99] 1 a\n";
        // There is no hour field: 3725999 ms is 62 full minutes (3720000) plus 5999 ms, hence
        // 62:05.99.
        QTest::newRow("past the hour keeps minutes")
            << QList<BibleVerse>{{1, "a", 3725999}, {2, "b", 3600000}} << "[62:05.99] 1 a\n[60:00.00] 2 b\n";
        // A start of 0 after the first verse means untimed. Verse 3 borrows 9000 from verse 4,
        // which keeps the tags in ascending order, while verse 1 keeps its 0.
        QTest::newRow("untimed verse takes the next timed start")
            << QList<BibleVerse>{{1, "a", 0}, {2, "b", 4000}, {3, "c", 0}, {4, "d", 9000}}
            << "[00:00.00] 1 a\n[00:04.00] 2 b\n[00:09.00] 3 c\n[00:09.00] 4 d\n";
        // With no timed verse left to borrow from, each further verse is put one hundredth after
        // the one before: 2.34, then 2.35 and 2.36.
        QTest::newRow("untimed last verses follow the last timed one")
            << QList<BibleVerse>{{1, "a", 500}, {2, "b", 2345}, {3, "c", 0}, {4, "d", 0}}
            << "[00:00.50] 1 a\n[00:02.34] 2 b\n[00:02.35] 3 c\n[00:02.36] 4 d\n";
        // A break inside a verse would split its LRC line and leave the rest untagged. A run of
        // breaks such as \r\r gives a single blank.
        QTest::newRow("line breaks become one blank")
            << QList<BibleVerse>{{1, "first\nsecond\r\nthird\r\rfourth", 1000}}
            << "[00:01.00] 1 first second third fourth\n";
        QTest::newRow("chinese text") << QList<BibleVerse>{{1, QString::fromUtf8("耶和华是我的牧者"), 1230}}
                                      << QString::fromUtf8("[00:01.23] 1 耶和华是我的牧者\n");
        QTest::newRow("negative start reads as zero") << QList<BibleVerse>{{1, "a", -50}} << "[00:00.00] 1 a\n";
    }

    void writesLrc()
    {
        QFETCH(QList<BibleVerse>, verses);
        QFETCH(QString, expected);
        QCOMPARE(BibleLrcConverter::buildLrcString(verses), expected);
    }

    void untimedVerseNeverTakesTheHighlight_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("verse");
        // Verses 1 (0.5 s), 2 (2 s), 3 untimed, 4 (6 s).
        QTest::newRow("before the first") << qint64(0) << 1;
        QTest::newRow("first") << qint64(1000) << 1;
        QTest::newRow("timed verse 2 runs") << qint64(5000) << 2;
        // Verse 3 is written with the start of verse 4, so two lines share 6000 ms. The later of
        // the two has to be the active one.
        QTest::newRow("next timed start") << qint64(6000) << 4;
        QTest::newRow("after it") << qint64(9000) << 4;
    }
    void untimedVerseNeverTakesTheHighlight()
    {
        QFETCH(qint64, position);
        QFETCH(int, verse);
        const QList<BibleVerse> verses{{1, "a", 500}, {2, "b", 2000}, {3, "c", 0}, {4, "d", 6000}};
        const ParsedLyric lrc = parseLrc(BibleLrcConverter::buildLrcString(verses));
        const int active = activeLineAt(lrc.lines, position);
        QVERIFY(active >= 0);
        // The lyric line still begins with the verse number, so its first word tells which verse
        // is active.
        QCOMPARE(lrc.lines[active].text.trimmed().section(' ', 0, 0).toInt(), verse);
    }

    // 80 000 entries, every verse given twice (the later start wins, in the first place):
    // the index keeps the order and the values of the list.
    void manyEntriesKeepOrderAndLastValue_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("objects") << "objects";
        QTest::newRow("lrc") << "lrc";
    }
    void manyEntriesKeepOrderAndLastValue()
    {
        QFETCH(QString, form);
        constexpr int kVerses = 40000;
        QString text = form == "objects" ? QStringLiteral("[") : QString();
        for (int round = 0; round < 2; ++round) {
            // Verses are added from the highest down, so the first entry must be 40000. A
            // container sorted by verse would give 1 there and fail.
            for (int v = kVerses; v >= 1; --v) {
                // The round is the last digit of the start, which shows which of the two copies
                // was kept: verse 2 gets 20 first and 21 later.
                const qint64 ms = qint64(v) * 10 + round;
                // LRC tags hold hundredths, so the start is multiplied by 10 to keep that digit
                // from being cut. Verse 2 then reads back as 210, which the scale below allows
                // for.
                if (form == "objects")
                    text += QStringLiteral("%1{\"verse\":%2,\"start_ms\":%3}")
                                .arg(text.size() > 1 ? "," : "")
                                .arg(v)
                                .arg(ms);
                else
                    text += BibleLrcConverter::timeTag(ms * 10) + QStringLiteral(" %1 x\n").arg(v);
            }
        }
        if (form == "objects")
            text += QLatin1Char(']');
        const VerseStarts s = BibleTimestampParser::parse(text);
        QCOMPARE(s.size(), kVerses);
        QCOMPARE(s.entries().first().first, kVerses);
        QCOMPARE(s.entries().last().first, 1);
        const qint64 scale = form == "objects" ? 1 : 10;
        for (int v : {1, 2, kVerses / 2, kVerses}) {
            QVERIFY(s.contains(v));
            QCOMPARE(s.value(v), (qint64(v) * 10 + 1) * scale);
        }
        QVERIFY(!s.contains(kVerses + 1));
        // An absent verse returns the caller's fallback; -7 cannot be mistaken for a stored start,
        // since negative times are skipped.
        QCOMPARE(s.value(kVerses + 1, -7), -7);
    }

    void writtenLrcReadsBack()
    {
        // These starts are multiples of 10 ms, so the cut to hundredths loses nothing and the
        // round trip is exact.
        const QList<BibleVerse> verses{{1, "a", 0}, {2, "b", 2500}, {3, "c", 61230}};
        const VerseStarts back = BibleTimestampParser::parse(BibleLrcConverter::buildLrcString(verses));
        QCOMPARE(describe(back), QString("1:0,2:2500,3:61230"));
    }
};


// Parsing and text building need no window system, so this runs with a core application alone.
QTEST_GUILESS_MAIN(TestBibleTimestamps)
#include "tst_bible_timestamps.moc"
