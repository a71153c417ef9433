/*
 * Checks the parser that turns the bytes of an event stream into JSON objects, and the JSON reader
 * and writer that keep members in their order. The parser takes pieces cut at arbitrary places,
 * returns the objects whose lines a piece completes, and holds an unfinished line for the next
 * call. Bytes that are not UTF-8 end the sequence with an exception that still carries the objects
 * decoded before them. Functions ending in _data supply the rows for the test of the same name.
 */
#include <QtTest>

#include "features/ai_chat/data/sse_parser.h"
#include "platform/network/ordered_json.h"

using namespace orv;

class TestSseParser : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("events"); // compact JSON of each event
        // The text after the last line feed, which the parser still holds when the pieces run out.
        QTest::addColumn<QString>("pending");

        const QByteArray cjk = "data: {\"c\":\"思\"}\n"; // 思 is three bytes
        // Index of the character's second byte. Its first byte is at 12, so this is 13, and the
        // pieces are bytes 0 to 3, 4 to 12, 13 alone, and the rest: one cut falls inside "data:"
        // and two inside the character.
        const qsizetype at = cjk.indexOf("\xe6\x80\x9d") + 1;
        QTest::newRow("a line and a CJK character split across pieces")
            << QList<QByteArray>{cjk.left(4), cjk.mid(4, at - 4), cjk.mid(at, 1), cjk.mid(at + 1)}
            << QStringList{"{\"c\":\"思\"}"} << QString();
        QTest::newRow("CRLF") << QList<QByteArray>{"data: {\"a\":1}\r\n"} << QStringList{"{\"a\":1}"} << QString();
        QTest::newRow("blank, event, id, comment lines")
            << QList<QByteArray>{"\n\r\nevent: message\nid: 3\n: ping\n   \n"} << QStringList{} << QString();
        QTest::newRow("empty data and [DONE]")
            << QList<QByteArray>{"data:\ndata: \ndata: [DONE]\n"} << QStringList{} << QString();
        // Only a JSON object becomes an event. Other values and broken JSON are dropped without an
        // error, and the lines after them are still read.
        QTest::newRow("not JSON, an array, a number")
            << QList<QByteArray>{"data: hello\ndata: [1,2]\ndata: 5\ndata: {\"a\":\n"} << QStringList{} << QString();
        QTest::newRow("data:{...} without a blank")
            << QList<QByteArray>{"data:{\"a\":\"b\"}\n"} << QStringList{"{\"a\":\"b\"}"} << QString();
        QTest::newRow("data:  {...} and a carriage return")
            << QList<QByteArray>{"data:  {\"a\":true}\r\n"} << QStringList{"{\"a\":true}"} << QString();
        // The held text is the raw line, "data: " included, although its JSON is already complete:
        // the line feed decides.
        QTest::newRow("an unterminated last line is kept back")
            << QList<QByteArray>{"data: {\"a\":1}\ndata: {\"b\":2}"} << QStringList{"{\"a\":1}"}
            << QStringLiteral("data: {\"b\":2}");
        // The event-stream format would join the two lines into one value. Here a line is parsed
        // by itself, so both halves are invalid and dropped.
        QTest::newRow("consecutive data lines are not joined")
            << QList<QByteArray>{"data: {\"a\":\ndata: 1}\n"} << QStringList{} << QString();
        // QJsonObject would sort the keys and put "a" first; QCborMap keeps the order of
        // insertion.
        QTest::newRow("member order kept") << QList<QByteArray>{"data: {\"z\":1,\"a\":{\"y\":2,\"b\":3}}\n"}
                                           << QStringList{"{\"z\":1,\"a\":{\"y\":2,\"b\":3}}"} << QString();
        QTest::newRow("a line with no data: prefix after white space")
            << QList<QByteArray>{"  data: {\"a\":1}  \n"} << QStringList{"{\"a\":1}"} << QString();
    }
    void lines()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, events);
        QFETCH(QString, pending);
        SseParser parser;
        QStringList got;
        // A piece may complete no line or several, so the events are gathered over all pieces
        // before comparing.
        for (const QByteArray &p : pieces) {
            for (const QCborMap &e : parser.feed(p))
                got << orderedjson::toText(e);
        }
        QCOMPARE(got, events);
        QCOMPARE(parser.pending(), pending);
    }

    // The harshest split: every multi-byte character and the CR LF pair are cut apart, and an
    // event can appear only with its line feed.
    void byteByByte()
    {
        const QByteArray body = "data: {\"event\":\"message\",\"data\":{\"content\":\"答案【id：3】\"}}\r\n"
                                ": x\n"
                                "data: {\"event\":\"done\"}\n";
        SseParser parser;
        QStringList got;
        for (char c : body) {
            for (const QCborMap &e : parser.feed(QByteArray(1, c)))
                got << orderedjson::toText(e);
        }
        QCOMPARE(got, (QStringList{"{\"event\":\"message\",\"data\":{\"content\":\"答案【id：3】\"}}",
                                   "{\"event\":\"done\"}"}));
    }

    void invalidUtf8FailsTheSequence_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("a lone continuation byte") << QByteArray("data: {\"a\":\"\x80\"}\n");
        // Not a data line, so this shows that the encoding is checked even where the content would
        // be ignored.
        QTest::newRow("0xff") << QByteArray("\xff\n");
        // Two bytes that would encode "/", which UTF-8 allows only in its one-byte form.
        QTest::newRow("an overlong form") << QByteArray("data: \xc0\xaf\n");
        // The bytes would give U+D800, half of a surrogate pair and not a character by itself.
        QTest::newRow("a surrogate encoded") << QByteArray("data: \xed\xa0\x80\n");
    }
    void invalidUtf8FailsTheSequence()
    {
        QFETCH(QByteArray, bad);
        SseParser parser;
        QCOMPARE(parser.feed("data: {\"a\":1}\n").size(), 1);
        QVERIFY_THROWS_EXCEPTION(SseDecodeError, parser.feed(bad));
        QVERIFY(parser.failed());
        // A failed sequence stays failed.
        QVERIFY_THROWS_EXCEPTION(SseDecodeError, parser.feed("data: {\"b\":1}\n"));

        // The same bad line in the piece of a good one: the good one still comes through, with
        // the failure, as it does when the network hands the two over apart.
        SseParser together;
        try {
            together.feed("data: {\"a\":1}\n" + bad);
            QFAIL("no failure");
        } catch (const SseDecodeError &e) {
            // feed cannot return and throw at once, so the events of the good line travel in the
            // exception.
            QCOMPARE(e.before.size(), 1);
            QCOMPARE(e.before.first().value(QStringLiteral("a")).toInteger(), 1);
        }
        QVERIFY(together.failed());
    }

    void orderedJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("compact"); // empty: invalid
        // A repeated key keeps its first place and takes its last value: "b" stays in front with
        // 3.
        QTest::newRow("order and a repeated key") << "{\"b\":1,\"a\":2,\"b\":3}"
                                                  << "{\"b\":3,\"a\":2}";
        // Numbers are written in plain form: -0 becomes 0 and 2e3 becomes 2000.
        QTest::newRow("numbers") << "[1,-0,1.5,2e3,12345678901234]"
                                 << "[1,0,1.5,2000,12345678901234]";
        QTest::newRow("escapes and a surrogate pair") << "[\"\\u00e9\\n\\ud83d\\ude00\\\"\\\\/\"]"
                                                      << "[\"é\\n😀\\\"\\\\/\"]";
        // Twenty members with eighteen distinct keys. k1 and k16 keep their first places with
        // their last values, even though the type changes from number to object and to string.
        QTest::newRow("a repeated key in a large object")
            << "{\"k0\":0,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9,"
               "\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k16\":16,\"k1\":{\"a\":[1]},"
               "\"k17\":17,\"k16\":\"x\"}"
            << "{\"k0\":0,\"k1\":{\"a\":[1]},\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,"
               "\"k9\":9,\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k16\":\"x\","
               "\"k17\":17}";
        // The second "a" replaces the first as a whole: its "b" is gone, not merged with "c" and
        // "d".
        QTest::newRow("repeats inside nested objects")
            << "[{\"a\":{\"b\":1,\"b\":2},\"a\":{\"c\":3,\"c\":4,\"d\":5}},{\"a\":1}]"
            << "[{\"a\":{\"c\":4,\"d\":5}},{\"a\":1}]";
        QTest::newRow("text beside escapes and beyond ASCII")
            << "{\"é\":\"神爱\\u4e16人\",\"k\":\"a\\tb\"}"
            << "{\"é\":\"神爱世人\",\"k\":\"a\\tb\"}";
        // The first two are the limits of a signed 64-bit integer, and all three that fit stay
        // exact. The last is one above the maximum, becomes a double and is printed rounded,
        // ending in 6000.
        QTest::newRow("large and small integers")
            << "[9223372036854775807,-9223372036854775808,999999999999999999,9223372036854775808]"
            << "[9223372036854775807,-9223372036854775808,999999999999999999,9223372036854776000]";
        QTest::newRow("literals") << " [true,false,null] "
                                  << "[true,false,null]";
        QTest::newRow("trailing text") << "{\"a\":1} x" << QString();
        QTest::newRow("a trailing comma") << "[1,]" << QString();
        QTest::newRow("a leading zero") << "01" << QString();
        QTest::newRow("a control character in a string") << "[\"a\tb\"]" << QString();
        QTest::newRow("unterminated") << "{\"a\":\"b" << QString();
        // 300 opening and 300 closing brackets: well formed, yet refused, so the depth limit lies
        // below 300.
        QTest::newRow("too deep") << QString(300, QLatin1Char(0x5b)) + QString(300, QLatin1Char(0x5d)) << QString();
    }
    void orderedJson()
    {
        QFETCH(QString, text);
        QFETCH(QString, compact);
        // The text as decoded, and as the UTF-8 bytes of a reply.
        for (const std::optional<QCborValue> &v :
             {orderedjson::parse(QStringView(text)), orderedjson::parse(text.toUtf8())}) {
            // Goes on rather than returning, so that the second form of the text is checked as
            // well.
            if (compact.isEmpty()) {
                QVERIFY(!v);
                continue;
            }
            QVERIFY(v);
            QCOMPARE(orderedjson::toText(*v), compact);
        }
    }

    void errorsNameTheOffsetInTheText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The offset counts characters, not bytes: the two CJK characters are at 2 and 3, which
        // puts x at 6. In bytes it would be at 10.
        QTest::newRow("after text beyond ASCII") << QByteArray("[\"神爱\",x]") << "unexpected character at offset 6";
        // The mark is skipped and not counted: in "[1,]" the closing bracket is at 3.
        QTest::newRow("a byte order mark is not text") << QByteArray("\xef\xbb\xbf[1,]")
                                                       << "unexpected character at offset 3";
        // The JSON is complete before the stray bytes, but the input is refused all the same.
        QTest::newRow("a sequence cut off at the end") << QByteArray("[1]\xe4\xbd") << "not valid UTF-8";
        QTest::newRow("a bad byte") << QByteArray("[\"\xff\"]") << "not valid UTF-8";
    }
    void errorsNameTheOffsetInTheText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QString why;
        QVERIFY(!orderedjson::parse(bytes, &why));
        QCOMPARE(why, error);
    }

    // The spelling decides, not the value: 1e2 is a whole number and is still read as a double.
    void integersAndRealsStayApart()
    {
        const auto v = orderedjson::parse(QStringView(u"[1700000000, 1700000000.25, 1e2]"));
        QVERIFY(v);
        QVERIFY(v->toArray().at(0).isInteger());
        QVERIFY(v->toArray().at(1).isDouble());
        QVERIFY(v->toArray().at(2).isDouble());
    }
};

// Nothing here needs a window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestSseParser)
#include "tst_sse_parser.moc"
