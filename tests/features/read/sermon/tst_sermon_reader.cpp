/*
 * Checks a sermon text model fed with blocks and annotations in memory, and a view state that runs
 * on database files written for each test. The state tests share one path: write a library, put
 * any existing annotations in the user database, open the state, tap segments by rank, run an
 * action inside a wait for the reload signal, then read the rows back with SQL. Library and
 * annotations have to be in place before the state starts. Expected values mix two ways to name a
 * segment: its rank in reading order, and the stored pair of block number and segment id.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "common/service_locator.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/data/user_annotation_db.h"
#include "features/read/sermon/sermon_reader_state.h"
#include "features/read/widgets/underline_runs.h"
#include "features/read/sermon/sermon_reader_text.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace rf = orv::test::read_fixture;

namespace {

// Separates segments within one line; a newline starts a new line, so "a" + US + "b\nc" holds
// three segments on two lines.
const QString US = QString(QChar(31));
const QString P = QStringLiteral("\u2005\u2005"); // the highlight pad

// The first field and the block number differ on purpose of use: two texts give 100 and 101 in the
// first field but block numbers 1 and 2. Highlights and bookmarks in these tests refer to the
// block number.
QList<SermonBlock> blocksOf(const QStringList &texts, qint64 firstNumber = 1)
{
    QList<SermonBlock> out;
    for (int i = 0; i < texts.size(); ++i)
        out.append(SermonBlock{100 + i, firstNumber + i, SermonBlock::parseSegments(texts[i])});
    return out;
}

// Takes the id, then start block and segment, then end block and segment, then the colour, so
// hl(7, 2, 0, 1, 1000001, 2) starts at block 2 and ends at block 1. The ends are passed on
// unsorted. Use a nonzero id, because highlightPlans() reads a deleteId of 0 as an added row.
SermonHighlight hl(qint64 id, qint64 sb, qint64 ss, qint64 eb, qint64 es, int color)
{
    return SermonHighlight{id, "20010101", sb, ss, eb, es, color, 0};
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// runs on. The bytes are flushed when the QFile goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Asks the user database itself, so a check on these rows does not depend on what the view state
// holds in memory.
SqlRows userRows(const QString &sql)
{
    auto db = runSync(UserAnnotationDb::instance());
    return runSync(db->query(sql));
}

// Writes each row as start-end:colour, for example "1.0-2.0:2" for blocks 1 to 2 in colour 2.
// Sorting by start position makes the result independent of the order in which the pieces of a cut
// were inserted. Rows are not filtered by sermon or language.
QStringList highlightRows()
{
    QStringList out;
    for (const SqlRow &r : userRows("SELECT start_block, start_segment, end_block, end_segment, color_id "
                                    "FROM highlights ORDER BY start_block, start_segment, id"))
        out << QStringLiteral("%1.%2-%3.%4:%5")
                   .arg(r.value("start_block").toLongLong())
                   .arg(r.value("start_segment").toLongLong())
                   .arg(r.value("end_block").toLongLong())
                   .arg(r.value("end_segment").toLongLong())
                   .arg(r.value("color_id").toInt());
    return out;
}

} // namespace

// The sermon reader's text model and its view state against real content and user databases.
class TestSermonReader : public QObject
{
    Q_OBJECT
private:
    // Stays alive through cleanup() and is replaced by the next init(), so the databases are
    // closed while this home still exists.
    std::unique_ptr<test::TestHome> m_home;

    // A Chinese library of one sermon "20010101" with the given blocks.
    void install(const QStringList &blocks, const QString &lang = "zh", const QString &title = "恩典的话")
    {
        // A language counts as offered through its URL preference: theGate() expects Unavailable
        // for English when only the Chinese URL is set. Any language other than "en" sets the
        // Chinese key.
        Preferences::instance().setString(lang == "en" ? "message_en_url" : "message_zh_url",
                                          "http://127.0.0.1:9/message-" + lang + ".db");
        if (lang == "en")
            Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        rf::MessageDb db;
        // The date code equals the default of open() and the one in hl(), so a test that names no
        // code gets this sermon.
        db.sermons.append(rf::SermonRow{1, "20010101", title, "2001年1月1日", "010101", "山城", blocks});
        rf::writeMessageDatabase(ReadDbPaths::sermonFile(lang), db, rf::Tokenizer::Trigram);
    }
    // Language, date code and initial block are set before start(), and the state is handed back
    // once it has left Loading. That includes Failed, Empty and the download prompt, so callers
    // check the status themselves.
    std::unique_ptr<SermonReaderState> open(const QString &lang = "zh", int initialBlock = -1,
                                            const QString &code = "20010101")
    {
        auto st = std::make_unique<SermonReaderState>();
        st->setLang(lang);
        st->setDateCode(code);
        st->setInitialBlock(initialBlock);
        QSignalSpy status(st.get(), &SermonReaderState::statusChanged);
        st->start();
        // QTRY_VERIFY leaves its function with a plain return on failure, which would not compile
        // in a function that returns a pointer; the lambda takes that return. After a timeout the
        // state is still returned, with the failure recorded.
        [&] { QTRY_VERIFY(st->status() != SermonReaderState::Status::Loading); }();
        return st;
    }
    // The spy listens before the change starts: on a busy machine the store's reply can be
    // ready by the time the change awaits it, and the reload then ends before the change returns.
    template <typename Change>
    void reloadAfter(SermonReaderState *st, Change change)
    {
        QSignalSpy spy(st, &SermonReaderState::annotationsReloaded);
        change();
        // One reload is enough and further ones do no harm. A timeout leaves only this helper, so
        // the checks after the call still run.
        QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 1, 10000);
    }

private slots:
    // Qt Test runs this before each test function and again for each data row. The new home is in
    // place before the preferences are reset, so the next Preferences::instance() call already
    // finds it.
    void init()
    {
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    // Runs after a failed check too, which is why closing is done here and not at the end of each
    // test. A state held in a test's local variable is already destroyed by then.
    void cleanup()
    {
        runSync(getIt().get<SermonDbService>().close());
        runSync(SqliteDatabase::closeAll());
    }

    // --- the text model ---

    void ranksFollowReadingOrderAndTheStoreOrderIsFixed()
    {
        SermonReaderText t;
        // Block 1: "a" (id 0) and "b" (id 1000001, a later line); block 2: "c" (id 0).
        t.setBlocks(blocksOf({"a\nb", "c"}));
        // Ranks count segments across blocks from 0: "a" is 0, "b" is 1, "c" is 2. An unknown
        // block and an unknown segment in a known block both give -1.
        QCOMPARE(t.rankOf(1, 0), 0);
        QCOMPARE(t.rankOf(1, 1000001), 1);
        QCOMPARE(t.rankOf(2, 0), 2);
        QCOMPARE(t.rankOf(3, 0), -1);
        QCOMPARE(t.rankOf(1, 5), -1);
        // The store keeps (1, 1000001) as the end and (2, 0) as the start by its key; in
        // reading order the start comes first.
        t.setAnnotations({}, {hl(7, 2, 0, 1, 1000001, 2), hl(8, 9, 0, 1, 0, 3)});
        const auto hs = t.highlights();
        QCOMPARE(hs[0].startBlock, 1);
        QCOMPARE(hs[0].startSegment, 1000001);
        QCOMPARE(hs[0].endBlock, 2);
        QCOMPARE(hs[1].startBlock, 9); // an end outside the text keeps its order
        QVERIFY(t.findHighlight(1));
        // A plain from <= rank <= to check would let this highlight cover rank 0, since it runs
        // from -1 to 0. A highlight with an end outside the text must therefore be ruled out as a
        // whole.
        QVERIFY(!t.findHighlight(0)); // (9,0)-(1,0): rank -1, never shown
    }

    void duplicateBlockNumbersKeepBothRows()
    {
        SermonReaderText t;
        t.setBlocks({SermonBlock{1, 5, SermonBlock::parseSegments("first")},
                     SermonBlock{2, 5, SermonBlock::parseSegments("second")}});
        QCOMPARE(t.segmentCount(), 2);
        QCOMPARE(t.rowOfBlock(5), 1); // a stored position names the later row
        // The newline between blocks follows the rows and not the numbers, so two rows that share
        // number 5 are still copied as two lines.
        QCOMPARE(t.copyText(0, 1, "zh"), "first\nsecond");
        QVERIFY(t.blockPlainText(0, "zh").endsWith("first"));
        QVERIFY(t.blockPlainText(1, "zh").endsWith("second"));
    }

    void richTextPads_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QList<SermonHighlight>>("highlights");
        QTest::addColumn<QList<SermonBookmark>>("bookmarks");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("shown"); // after the number and the indent
        const QString x2 = "x" + US + "y"; // two segments on one line: ids 0 and 1
        QTest::newRow("plain zh") << x2 << QList<SermonHighlight>{} << QList<SermonBookmark>{} << "zh"
                                  << "xy";
        QTest::newRow("plain en joins with a blank")
            << x2 << QList<SermonHighlight>{} << QList<SermonBookmark>{} << "en"
            << "x y";
        // Pads stand at the outer ends of a band, with none between neighbouring segments of the
        // same colour.
        QTest::newRow("one colour, one band") << x2 << QList<SermonHighlight>{hl(1, 1, 0, 1, 1, 2)}
                                              << QList<SermonBookmark>{} << "zh" << P + "x" + "y" + P;
        QTest::newRow("colour change: a pad before the second")
            << x2 << QList<SermonHighlight>{hl(1, 1, 0, 1, 0, 2), hl(2, 1, 1, 1, 1, 3)} << QList<SermonBookmark>{}
            << "zh" << P + "x" + P + "y" + P;
        // The bookmark sits on segment 1, so its mark comes before "y". The mark splits the band:
        // pad, "x", pad, mark, pad, "y", pad.
        QTest::newRow("highlight then bookmark") << x2 << QList<SermonHighlight>{hl(1, 1, 0, 1, 1, 2)}
                                                 << QList<SermonBookmark>{SermonBookmark{1, "20010101", 1, 1, "t"}}
                                                 << "zh" << P + "x" + P + "[*] " + P + "y" + P;
        // Each line closes and reopens the band with its own pads, and the indent of the new line
        // stays outside them.
        QTest::newRow("new line breaks the band")
            << "x\ny" << QList<SermonHighlight>{hl(1, 1, 0, 1, 1000001, 2)} << QList<SermonBookmark>{} << "zh"
            << P + "x" + P + "\n" + SermonReaderText::indent() + P + "y" + P;
    }
    void richTextPads()
    {
        QFETCH(QString, block);
        QFETCH(QList<SermonHighlight>, highlights);
        QFETCH(QList<SermonBookmark>, bookmarks);
        QFETCH(QString, lang);
        QFETCH(QString, shown);
        SermonReaderText t;
        t.setBlocks(blocksOf({block}));
        t.setAnnotations(bookmarks, highlights);
        // The row text begins with the block number, here 1, followed by the indent; the expected
        // strings in the table leave both out.
        QCOMPARE(t.blockPlainText(0, lang), "1" + SermonReaderText::indent() + shown);
        const QString html = t.blockRichText(0, lang, false, -1, -1);
        QVERIFY(html.contains("<a href=\"0\""));
        // A band shows in the HTML as a background colour, so a row without highlights must not
        // contain that property at all.
        QCOMPARE(html.contains("background-color"), !highlights.isEmpty());
    }

    void copyJoinsByBlockAndLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("copied");
        QTest::newRow("zh") << "zh"
                            << "ab\nc\n\nd\ne";
        QTest::newRow("en") << "en"
                            << "a b\nc\n\nd\ne";
    }
    // The five segments are a, b, c, d and e, ranks 0 to 4. Language decides only how segments on
    // one line are joined, "ab" or "a b". The blank line inside the first block is kept, and the
    // next block follows after a single newline.
    void copyJoinsByBlockAndLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, copied);
        SermonReaderText t;
        t.setBlocks(blocksOf({"a" + US + "b\nc\n\nd", "e"}));
        QCOMPARE(t.copyText(0, 4, lang), copied);
        QCOMPARE(t.copyText(2, 2, lang), "c");
    }

    void contextTitles_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("title");
        // Block 1: "One." "two" "three" on one line, then "four" on the next; block 2: "five".
        QTest::newRow("en: no blank after a full stop") << "en" << 0 << "One.two three";
        QTest::newRow("en: the next line counts as the second piece") << "en" << 2 << "three four";
        QTest::newRow("last of a block takes the next block's first") << "zh" << 3 << "fourfive";
        QTest::newRow("last segment alone") << "zh" << 4 << "five";
        QTest::newRow("nothing there") << "zh" << 9 << "";
    }
    // Ranks 0 to 2 are "One.", "two" and "three", 3 is "four" and 4 is "five". A title starts at
    // its rank and goes on with following text: from 0 it ends with its line, from 2 it crosses
    // into the next line, from 3 into the next block. Rank 4 has nothing after it, and a rank past
    // the end gives an empty title.
    void contextTitles()
    {
        QFETCH(QString, lang);
        QFETCH(int, rank);
        QFETCH(QString, title);
        SermonReaderText t;
        t.setBlocks(blocksOf({"One." + US + "two" + US + "three\nfour", "five"}));
        QCOMPARE(t.segmentContextTitle(rank, lang), title);
    }

    void highlightPlans_data()
    {
        QTest::addColumn<QList<SermonHighlight>>("highlights");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("color"); // 0: colourless
        QTest::addColumn<int>("adds");
        QTest::addColumn<int>("deletes");
        // Five one-segment blocks 1..5 (ranks 0..4).
        QTest::newRow("recolour inside one highlight: before, selection, after")
            << QList<SermonHighlight>{hl(1, 1, 0, 5, 0, 2)} << 2 << 2 << 2 << 3 << 1;
        QTest::newRow("colourless on nothing stores nothing") << QList<SermonHighlight>{} << 1 << 3 << 0 << 0 << 0;
        // Selecting ranks 1 to 3 touches both highlights, 0-1 and 3-4, so both are deleted. Added
        // are the remainders, rank 0 in colour 1 and rank 4 in colour 3, plus the selection in
        // colour 4: three adds, two deletes.
        QTest::newRow("a range over two highlights cuts each")
            << QList<SermonHighlight>{hl(1, 1, 0, 2, 0, 1), hl(2, 4, 0, 5, 0, 3)} << 1 << 3 << 4 << 3 << 2;
    }
    void highlightPlans()
    {
        QFETCH(QList<SermonHighlight>, highlights);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, color);
        QFETCH(int, adds);
        QFETCH(int, deletes);
        SermonReaderText t;
        t.setBlocks(blocksOf({"a", "b", "c", "d", "e"}));
        t.setAnnotations({}, highlights);
        // The ends are passed in reverse, so the plan has to put them in order itself. Colour 0 in
        // the table becomes an empty optional, which means removing colour.
        const auto steps = t.planHighlightChange(to, from, color ? std::optional<int>(color) : std::nullopt);
        // A step is either an add, with deleteId 0, or the deletion of the row with that id.
        QCOMPARE(std::count_if(steps.begin(), steps.end(), [](const auto &s) { return s.deleteId == 0; }), adds);
        QCOMPARE(std::count_if(steps.begin(), steps.end(), [](const auto &s) { return s.deleteId != 0; }), deletes);
    }

    // --- the view state ---

    void theGate_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("file");
        QTest::addColumn<SermonReaderState::Status>("status");
        QTest::newRow("not downloaded: the prompt")
            << "zh" << true << false << SermonReaderState::Status::NeedsDownload;
        QTest::newRow("english not offered") << "en" << false << false << SermonReaderState::Status::Unavailable;
        QTest::newRow("there") << "zh" << true << true << SermonReaderState::Status::Shown;
    }
    void theGate()
    {
        QFETCH(QString, lang);
        QFETCH(bool, offered);
        QFETCH(bool, file);
        QFETCH(SermonReaderState::Status, status);
        // Set for every row of the table, so the English row shows that a URL for Chinese does not
        // make English available.
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        if (offered && file)
            install({"text"}, lang);
        auto st = open(lang);
        QCOMPARE(st->status(), status);
    }

    void aMissingSermonShowsNoContent()
    {
        install({"text"});
        auto st = open("zh", -1, "19990101");
        // The library itself is present and readable, so the result is Empty and not the download
        // prompt or a failure.
        QCOMPARE(st->status(), SermonReaderState::Status::Empty);
        QVERIFY(!st->hasHeader());
    }

    void aBrokenFileFailsWithRetry()
    {
        install({"text"});
        // A database file without the blocks table: the reads fail, the view offers Retry.
        runSync(SqliteDatabase::closeAll());
        // The file is removed only after every connection is closed; an open one could keep using
        // the deleted file, or block the removal on Windows.
        QFile::remove(ReadDbPaths::sermonFile("zh"));
        {
            // The inner scope drops this handle before closeAll() runs, and the reader then opens
            // the replaced file anew.
            auto db = runSync(SqliteDatabase::open(ReadDbPaths::sermonFile("zh")));
            runSync(db->run([](SqlConnection &c) { c.exec("CREATE TABLE sermons(x)"); }));
        }
        runSync(SqliteDatabase::closeAll());
        auto st = open();
        QCOMPARE(st->status(), SermonReaderState::Status::Failed);
        QVERIFY(!st->errorText().isEmpty());
        runSync(SqliteDatabase::closeAll());
        QFile::remove(ReadDbPaths::sermonFile("zh"));
        install({"text"});
        // The same state object has to recover, without a new start(). Loading may finish after
        // retry() returns, hence the polling check below.
        st->retry();
        QTRY_COMPARE(st->status(), SermonReaderState::Status::Shown);
    }

    void headerAndLinkMarksWhereCountsExist()
    {
        install({"one", "two", "three"});
        // Blocks get ids 1..3; verses cite blocks 1 and 3.
        writeFile(ReadDbPaths::crossrefsFile(), rf::crossrefsBytes({{rf::verseId(3, 16), 1}, {rf::verseId(3, 17), 3}}));
        writeFile(ReadDbPaths::bibleFile("ckjv"), rf::bibleBytes("ckjv"));
        auto st = open();
        QCOMPARE(st->status(), SermonReaderState::Status::Shown);
        QCOMPARE(st->title(), "恩典的话");
        QCOMPARE(st->location(), "山城");
        SermonBlockListModel *m = st->blocks();
        QCOMPARE(m->rowCount(), 3);
        QList<bool> linked;
        for (int r = 0; r < 3; ++r)
            linked << m->data(m->index(r), SermonBlockListModel::LinkedRole).toBool();
        // The two verses cite blocks 1 and 3, which are rows 0 and 2; row 1 has no citation.
        QCOMPARE(linked, (QList<bool>{true, false, true}));
        // Asking for the row count and the link marks must not trigger the costly text building.
        QCOMPARE(m->builtCount(), 0); // no text built before a row is shown
    }

    void withoutCrossReferencesNoMarks()
    {
        install({"one"});
        auto st = open();
        QVERIFY(!st->blocks()->data(st->blocks()->index(0), SermonBlockListModel::LinkedRole).toBool());
    }

    void theLastOfThreeLinesIsBookmarkedByItsId()
    {
        install({"a\n\nb" + US + "\nc\nd"});
        auto st = open();
        // The blank line and the empty piece after the separator give no segments, which leaves a,
        // b, c and d with ranks 0 to 3.
        QCOMPARE(st->text().segmentCount(), 4);
        st->tapSegment(3); // "d"
        QVERIFY(!st->startBookmarked());
        reloadAfter(st.get(), [&] { st->toggleSelectedBookmark(); });
        const auto rows = userRows("SELECT block_number, segment_id, title FROM bookmarks");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("block_number").toLongLong(), 1);
        // The stored id is not the rank: "d" has rank 3 but id 1001002. Saved bookmarks are found
        // again by this id, so a change in how ids are assigned would detach them.
        QCOMPARE(rows[0].value("segment_id").toLongLong(), 1001002);
        QCOMPARE(rows[0].value("title").toString(), "d");
        // Toggling clears the selection, so the next tap starts a new one and does not extend the
        // old one to a range.
        QVERIFY(!st->hasSelection());
        // The same segment again: the single tap removes it.
        st->tapSegment(3);
        QVERIFY(st->startBookmarked());
        reloadAfter(st.get(), [&] { st->toggleSelectedBookmark(); });
        QCOMPARE(userRows("SELECT id FROM bookmarks").size(), 0);
    }

    void aRangeBookmarkOnlyAdds()
    {
        install({"a" + US + "b" + US + "c"});
        runSync(AnnotationDao::addBookmark("zh", "20010101", 1, 0, "kept"));
        auto st = open();
        st->tapSegment(0);
        st->tapSegment(0); // a range of one, though the button reads "Cancel bookmark"
        QVERIFY(st->startBookmarked());
        reloadAfter(st.get(), [&] { st->toggleSelectedBookmark(); });
        // Still one row: a range neither removes the existing bookmark nor adds a second one for
        // the same segment.
        QCOMPARE(userRows("SELECT id FROM bookmarks").size(), 1);
        st->tapSegment(2);
        st->tapSegment(0);
        reloadAfter(st.get(), [&] { st->toggleSelectedBookmark(); });
        // Ranks 2 back to 0 cover three segments. The first already has its bookmark, so two rows
        // are added to the one kept.
        QCOMPARE(userRows("SELECT id FROM bookmarks").size(), 3);
    }

    void recolouringInsideOneHighlightLeavesThree()
    {
        install({"a", "b", "c", "d", "e"});
        // The colour comes before the positions here, unlike in hl(): colour 2 from block 1 to
        // block 5.
        runSync(AnnotationDao::addHighlight("zh", "20010101", 2, 1, 0, 5, 0));
        auto st = open();
        st->tapSegment(2);
        reloadAfter(st.get(), [&] { st->applyHighlightColor(2); });
        // The middle piece has the same colour as its neighbours and still stays a row of its own;
        // pieces are not merged.
        QCOMPARE(highlightRows(), (QStringList{"1.0-2.0:2", "3.0-3.0:2", "4.0-5.0:2"}));
        QVERIFY(!st->hasSelection());
        QVERIFY(!st->applyingHighlight());
    }

    void colourlessOverSeveralCutsEach()
    {
        install({"a", "b", "c", "d", "e"});
        runSync(AnnotationDao::addHighlight("zh", "20010101", 1, 1, 0, 2, 0));
        runSync(AnnotationDao::addHighlight("zh", "20010101", 3, 4, 0, 5, 0));
        auto st = open();
        st->tapSegment(3);
        st->tapSegment(1); // reverse order selects the same stretch
        reloadAfter(st.get(), [&] { st->applyHighlightColor(0); });
        // Ranks 3 and 1 select blocks 2 to 4. The first highlight, blocks 1-2, keeps block 1, and
        // the second, blocks 4-5, keeps block 5, each in its own colour.
        QCOMPARE(highlightRows(), (QStringList{"1.0-1.0:1", "5.0-5.0:3"}));
    }

    void colourlessOnNothingStoresNothing()
    {
        install({"a", "b"});
        auto st = open();
        st->tapSegment(0);
        // The reload signal has to come even when there is nothing to write, or this wait would
        // time out.
        reloadAfter(st.get(), [&] { st->applyHighlightColor(0); });
        QVERIFY(highlightRows().isEmpty());
        QVERIFY(!st->hasSelection());
    }

    void aStoreFailingMidChangeLeavesTheRows()
    {
        install({"a", "b", "c", "d", "e"});
        runSync(AnnotationDao::addHighlight("zh", "20010101", 2, 1, 0, 5, 0));
        // The store refuses the new colour after the cut's first parts were written.
        auto db = runSync(UserAnnotationDb::instance());
        // The trigger stops only inserts of colour 4, so the remainders in colour 2 still go
        // through. ABORT undoes just the failing statement; the delete and the earlier inserts
        // disappear only if the whole change runs in one transaction that is rolled back.
        runSync(db->run([](SqlConnection &c) {
            c.exec("CREATE TRIGGER refuse BEFORE INSERT ON highlights WHEN NEW.color_id = 4 "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        }));
        auto st = open();
        st->tapSegment(2);
        // A failed write must also end in a reload, since the wait depends on that signal.
        reloadAfter(st.get(), [&] { st->applyHighlightColor(4); });
        QCOMPARE(highlightRows(), QStringList{"1.0-5.0:2"});
        QVERIFY(!st->applyingHighlight()); // the bar is usable again
        // The list in memory has to match the store again: one highlight, not the pieces of the
        // failed cut.
        QCOMPARE(st->text().highlights().size(), 1);
    }

    void copyPutsTheStretchOnTheClipboard()
    {
        install({"Grace" + US + "and" + US + "peace", "be yours"}, "en");
        auto st = open("en");
        QSignalSpy notice(st.get(), &SermonReaderState::notice);
        st->tapSegment(1);
        st->tapSegment(3);
        st->copySelectedText();
        // Ranks 1 to 3 are "and", "peace" and "be yours": a blank joins the first two in English,
        // a newline separates the blocks. There is no wait, so both the clipboard and the notice
        // must be done when copySelectedText() returns.
        QCOMPARE(QGuiApplication::clipboard()->text(), "and peace\nbe yours");
        QCOMPARE(notice.size(), 1);
        QCOMPARE(notice[0][0].toString(), "Copied");
        QVERIFY(!st->hasSelection());
    }

    void aRowIsRebuiltOnlyWhenItsMarksChange()
    {
        install({"a", "b", "c"});
        auto st = open();
        SermonBlockListModel *m = st->blocks();
        // Reading the rich text of each row builds it first, so the signals counted afterwards
        // come from the tap alone.
        for (int r = 0; r < 3; ++r)
            m->data(m->index(r), SermonBlockListModel::RichTextRole);
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
        st->tapSegment(1);
        // Only the row with the tapped segment may report a change; a reset or a signal for each
        // row would rebuild text that is still valid.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QVERIFY(m->data(m->index(1), SermonBlockListModel::RichTextRole).toString().contains(UnderlineRuns::kMark));
    }
};

// Creates the application object that the clipboard needs. The moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSermonReader)
#include "tst_sermon_reader.moc"
