/*
 * Tests the lyrics parser, the choice of the active line and the minutes-and-seconds text. One
 * table drives most of it: each row gives a lyric and its translation, the lines and offset
 * expected from them, and playback positions with the index of the line active at each. The offset
 * is kept apart from the line times and comes in only when a position is looked up, so the
 * expected lines show the times as written in the file. Two smaller tests cover the remembered
 * tags and the time text.
 */
#include <QtTest>

#include <limits>

#include "platform/lyrics/lrc_parser.h"
#include "platform/views/time_format.h"

using namespace orv;

using Positions = QList<qint64>;
using Indexes = QList<int>;

// Lines as "ms|text" or "ms|text|translation", so a table row reads like the file it tests.
static QStringList describe(const QVector<LyricLine> &lines)
{
    QStringList out;
    for (const LyricLine &l : lines) {
        QString s = QString::number(l.startMs) + u'|' + l.text;
        // The flag decides, not the text, so a line wrongly marked as translated shows up with a
        // trailing bar.
        if (l.hasTranslation)
            s += u'|' + l.translation;
        out << s;
    }
    return out;
}

class TestLrcParser : public QObject
{
    Q_OBJECT
private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("lrc");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("offset");
        // Positions and active are pairs by index; -1 means that no line is active. Rows that test
        // only the parsing leave both empty.
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<Indexes>("active");

        QTest::newRow("plain lines") << "[00:01.00]one\n[00:02.50]two\n[00:04.00]three" << QString()
                                     << QStringList{"1000|one", "2500|two", "4000|three"} << qint64(0)
                                     << Positions{0, 999, 1000, 2499, 2500, 3999, 4000, 999999}
                                     << Indexes{0, 0, 0, 0, 1, 1, 2, 2};
        QTest::newRow("fraction of one digit is tenths")
            << "[00:01.5]a" << QString() << QStringList{"1500|a"} << qint64(0) << Positions{} << Indexes{};
        // The zero counts: .05 is 50 ms, while .5 in the row above is 500 ms.
        QTest::newRow("fraction of two digits is hundredths")
            << "[00:01.05]a" << QString() << QStringList{"1050|a"} << qint64(0) << Positions{} << Indexes{};
        // Digits past the third are cut off: .123456 gives 123 ms.
        QTest::newRow("long fraction keeps three digits")
            << "[00:01.123456]a" << QString() << QStringList{"1123|a"} << qint64(0) << Positions{} << Indexes{};
        // The second colon acts as the decimal point: 2 s and 25 hundredths make 2250 ms.
        QTest::newRow("colon before the fraction and no fraction")
            << "[00:02:25]a\n[00:03]b" << QString() << QStringList{"2250|a", "3000|b"} << qint64(0) << Positions{}
            << Indexes{};
        // One line is produced per tag, each with the whole text; 1 min 20.50 s is 80500 ms.
        QTest::newRow("two tags on one line")
            << "[00:10.00][01:20.50]Amen" << QString() << QStringList{"10000|Amen", "80500|Amen"} << qint64(0)
            << Positions{0, 10000, 80499, 80500} << Indexes{0, 0, 0, 1};
        // The text is what remains once the tags are taken out, "late " and "early" joined, and
        // both times get it. The tags stand in falling order, so this also needs the sort.
        QTest::newRow("tags anywhere on the line, lines sorted")
            << "[00:05.00]late [00:01.00]early" << QString() << QStringList{"1000|late early", "5000|late early"}
            << qint64(0) << Positions{} << Indexes{};
        // Minutes are not limited to 59: 75 * 60000 + 5000 = 4505000.
        QTest::newRow("minutes past one hour")
            << "[75:05.00]long\n[125:00.00]longer" << QString() << QStringList{"4505000|long", "7500000|longer"}
            << qint64(0) << Positions{4504999, 4505000, 7500000} << Indexes{0, 0, 1};
        // Seconds above 59 are neither refused nor cut: 75 s is 75000 ms.
        QTest::newRow("seconds past 59") << "[00:75.00]x" << QString() << QStringList{"75000|x"} << qint64(0)
                                         << Positions{} << Indexes{};
        QTest::newRow("tag lines show nothing") << "[ti:x]\n[ar:Someone]\n[:empty name]\n[00:01.00]a" << QString()
                                                << QStringList{"1000|a"} << qint64(0) << Positions{} << Indexes{};
        // 1499 + 500 = 1999 is still before the second line; 1500 + 500 = 2000 reaches it.
        QTest::newRow("signed offset is added to the position")
            << "[offset:+500]\n[00:01.00]a\n[00:02.00]b" << QString() << QStringList{"1000|a", "2000|b"} << qint64(500)
            << Positions{1499, 1500} << Indexes{0, 1};
        QTest::newRow("negative offset") << "[offset:-1000]\n[00:01.00]a\n[00:02.00]b" << QString()
                                         << QStringList{"1000|a", "2000|b"} << qint64(-1000) << Positions{2999, 3000}
                                         << Indexes{0, 1};
        QTest::newRow("unreadable offset counts as zero")
            << "[offset:abc]\n[00:01.00]a\n[00:02.00]b" << QString() << QStringList{"1000|a", "2000|b"} << qint64(0)
            << Positions{1999, 2000} << Indexes{0, 1};
        QTest::newRow("offset beyond a day is held to a day, the sum does not wrap")
            << "[offset:9223372036854775807]\n[00:01.00]a\n[00:02.00]b" << QString() << QStringList{"1000|a", "2000|b"}
            << qint64(86400000) << Positions{0, 1500, std::numeric_limits<qint64>::max()} << Indexes{1, 1, 1};
        QTest::newRow("negative offset beyond a day")
            << "[offset:-9223372036854775808]\n[00:01.00]a\n[00:02.00]b" << QString() << QStringList{"1000|a", "2000|b"}
            << qint64(-86400000) << Positions{std::numeric_limits<qint64>::min(), 86401000, 86402000}
            << Indexes{0, 0, 1};
        // Twenty digits do not fit a qint64, yet they are held to a day like any offset that is
        // too large, and not read as zero like "abc".
        QTest::newRow("offset digits beyond a number")
            << "[offset:+99999999999999999999]\n[00:01.00]a\n[00:02.00]b" << QString()
            << QStringList{"1000|a", "2000|b"} << qint64(86400000) << Positions{0} << Indexes{1};
        // A time tag in the middle of a line is not enough to make a text lrc, so there are no
        // lines at all and no active index.
        QTest::newRow("plain text is not lrc") << "just words\nno tags [00:01.00] here" << QString() << QStringList{}
                                               << qint64(0) << Positions{0, 5000} << Indexes{-1, -1};
        QTest::newRow("empty text") << QString() << QString() << QStringList{} << qint64(0) << Positions{0}
                                    << Indexes{-1};
        // The timed empty line becomes active at 2000 and so ends the display of the line before
        // it.
        QTest::newRow("untimed lines dropped, timed empty line kept")
            << "header\n[00:01.00]a\n[00:02.00]\nfooter" << QString() << QStringList{"1000|a", "2000|"} << qint64(0)
            << Positions{2000} << Indexes{1};
        // Spaces around the text are kept, and [1:2] is not taken for a time, so it stays where it
        // was.
        QTest::newRow("no trimming, malformed tags stay text")
            << "[00:01.00]  a [1:2] b " << QString() << QStringList{"1000|  a [1:2] b "} << qint64(0) << Positions{}
            << Indexes{};
        // The sort must be stable, or first and second could swap. At 1000 both have started and
        // the last of them, index 2, is active.
        QTest::newRow("equal times keep their order, the later one is active")
            << "[00:01.00]first\n[00:01.00]second\n[00:00.50]before" << QString()
            << QStringList{"500|before", "1000|first", "1000|second"} << qint64(0) << Positions{0, 1000}
            << Indexes{0, 2};
        // 2001 misses 2000 by one millisecond, and there is no search for the nearest time.
        QTest::newRow("translation at the same millisecond only")
            << "[00:01.00]one\n[00:02.00]two"
            << "[00:01.00]eins\n[00:02.001]zwei" << QStringList{"1000|one|eins", "2000|two"} << qint64(0) << Positions{}
            << Indexes{};
        // Lines two and three must come out with no translation flag, not with an empty
        // translation or the slashes.
        QTest::newRow("translation skips // and empty, later duplicate wins")
            << "[00:01.00]one\n[00:02.00]two\n[00:03.00]three"
            << "[00:01.00]first\n[00:01.00]eins\n[00:02.00]//\n[00:03.00]"
            << QStringList{"1000|one|eins", "2000|two", "3000|three"} << qint64(0) << Positions{} << Indexes{};
        // Matching may not rely on the translation's times rising, and "later" means later in the
        // file.
        QTest::newRow("translation out of time order, its later duplicate still wins")
            << "[00:01.00]one\n[00:02.00]two"
            << "[00:02.00]zwei\n[00:01.00]first\n[00:01.00]eins" << QStringList{"1000|one|eins", "2000|two|zwei"}
            << qint64(0) << Positions{} << Indexes{};
        QTest::newRow("translation with two tags fills both lines")
            << "[00:01.00]a\n[00:02.00]b"
            << "[00:01.00][00:02.00]x" << QStringList{"1000|a|x", "2000|b|x"} << qint64(0) << Positions{} << Indexes{};
        QTest::newRow("translation that is not lrc is ignored")
            << "[00:01.00]a"
            << "a\nb" << QStringList{"1000|a"} << qint64(0) << Positions{} << Indexes{};
        QTest::newRow("crlf lines read like lf lines")
            << "[ti:t]\r\n[offset:+200]\r\n[00:01.00]one\r\n[00:02.00]two\r\n"
            << "[00:01.00]eins\r\n[00:02.00]//\r\n"
            << QStringList{"1000|one|eins", "2000|two"} << qint64(200) << Positions{1799, 1800} << Indexes{0, 1};
        QTest::newRow("placeholder") << "[00:01.00]To be edited, welcome to join us" << QString()
                                     << QStringList{"1000|To be edited, welcome to join us"} << qint64(0)
                                     << Positions{0, 500} << Indexes{0, 0};
        QTest::newRow("chinese text") << "[00:00.00]神爱世人\n[00:03.20]甚至将他的独生子赐给他们" << QString()
                                      << QStringList{"0|神爱世人", "3200|甚至将他的独生子赐给他们"} << qint64(0)
                                      << Positions{} << Indexes{};
        // Only the line whose minutes do not fit is lost; the next one is read as usual.
        QTest::newRow("absurd minutes are dropped, not wrapped")
            << "[99999999999999999999:00.00]x\n[00:01.00]y" << QString() << QStringList{"1000|y"} << qint64(0)
            << Positions{} << Indexes{};
    }

    void parses()
    {
        QFETCH(QString, lrc);
        QFETCH(QString, translation);
        QFETCH(QStringList, lines);
        QFETCH(qint64, offset);
        QFETCH(Positions, positions);
        QFETCH(Indexes, active);

        const ParsedLyric parsed = parseLrc(lrc, translation);
        QCOMPARE(describe(parsed.lines), lines);
        QCOMPARE(parsed.offsetMs, offset);
        // Guards the loop, which reads active at each index of positions; a row with unequal lists
        // fails here.
        QCOMPARE(positions.size(), active.size());
        // The same path as in playback: lyricPosition() adds the offset, then activeLineAt() looks
        // the result up among the unshifted line times.
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(activeLineAt(parsed.lines, lyricPosition(positions[i], parsed.offsetMs)), active[i]);
    }

    void remembersTags()
    {
        const ParsedLyric p = parseLrc("[ti:Morning Star]\n[ar:Choir]\n[00:01.00]a");
        QCOMPARE(p.tags.value("ti"), QString("Morning Star"));
        QCOMPARE(p.tags.value("ar"), QString("Choir"));
    }

    void timeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("placeholder") << qint64(1000) << "00:01";
        // 59999 ms stays at 59 s; rounding would show the next minute too early.
        QTest::newRow("fraction truncated") << qint64(59999) << "00:59";
        // There is no hours field; the minutes simply run on past 59.
        QTest::newRow("past an hour") << qint64(61 * 60000 + 30000) << "61:30";
        QTest::newRow("75:05") << qint64(75 * 60000 + 5000) << "75:05";
        QTest::newRow("125:00") << qint64(125 * 60000) << "125:00";
    }
    void timeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatMinutesSeconds(ms), text);
    }
};

QTEST_GUILESS_MAIN(TestLrcParser)
#include "tst_lrc_parser.moc"
