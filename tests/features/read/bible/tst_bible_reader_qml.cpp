/*
 * Loads the Bible reading pages into a window and works them with real mouse and key events, then
 * checks both the items on screen and the state objects and databases behind them. A case shows a
 * page, waits until its state is ready and the item it needs has been built, and then clicks,
 * drags or types. Layout, loading and animation go on between events, so most results are polled
 * for and positions are read from the laid out items. QML warnings are recorded from the end of
 * init() and make the case fail in cleanup().
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QFont>
#include <QtTest>

#include "bible_fixture.h"
#include "bible_reader_fixture.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible/bible_reader_state.h"
#include "features/read/bible/bible_search_state.h"
#include "features/read/bible/verse_jumper.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/widgets/underline_runs.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "qml_test.h"
#include "read_fixture.h"
#include "test_home.h"

// A statically linked QML plugin has to be named in the program, or the linker may drop it and the
// engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace bf = orv::test::bible_reader_fixture;
namespace rf = orv::test::read_fixture;

namespace {

// Asks the text item itself where a character stands. The rectangle is in the item's own
// coordinates and has to be mapped to the scene before a click.
QRectF charRect(QQuickItem *edit, int position)
{
    QRectF r;
    QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, position));
    return r;
}

// The tops of the lines the characters from..to (exclusive) of a TextEdit stand on.
QList<double> lineTops(QQuickItem *edit, int from, int to)
{
    QList<double> tops;
    for (int p = from; p < to; ++p) {
        const double y = charRect(edit, p).y();
        // Characters on one line share a top, so a new entry is made when it differs from the last
        // by more than half a pixel, which absorbs rounding. Text on two lines gives two entries,
        // an empty range none.
        if (tops.isEmpty() || qAbs(tops.last() - y) > 0.5)
            tops.append(y);
    }
    return tops;
}

QTextDocument *documentOf(QQuickItem *edit)
{
    auto *doc = edit->property("textDocument").value<QQuickTextDocument *>();
    return doc ? doc->textDocument() : nullptr;
}

} // namespace

// The Bible reading pages offscreen: the verse jump in a real lazily built list, clicks on the
// verses and bars, and the other pages and sheets loading without a QML warning.
class TestBibleReaderQml : public test::QmlTest
{
    Q_OBJECT
private:
    // The window is touched after show() has succeeded, as the second half is skipped otherwise.
    // The size matters to the cases: 420 wraps long verses, 900 keeps them on one line.
    bool showPage(const QString &file, const QVariantMap &props, QSize size = {420, 800})
    {
        return show("src/features/read/bible/" + file, props, size) && QTest::qWaitForWindowExposed(m_window.get());
    }
    BibleReaderState *reader() const { return qvariant_cast<BibleReaderState *>(m_shown->property("reader")); }
    void settle() { waitForFrames(2); }
    // Shown and inside the window (a tab view slides its pages in).
    bool onScreen(const QString &name) const
    {
        QQuickItem *it = find(name);
        if (!it || !it->isVisible())
            return false;
        // The centre decides: an item that is partly outside the window counts as shown as long as
        // its middle is inside.
        const QPointF c = it->mapToScene(it->boundingRect().center());
        if (c.x() < 0 || c.x() >= m_window->width() || c.y() < 0 || c.y() >= m_window->height())
            return false;
        // A press on a view still sliding stops it instead of reaching the cell.
        QQuickItem *views = find("pickerViews");
        auto *list = views ? views->property("contentItem").value<QQuickItem *>() : nullptr;
        // A view at rest has scrolled by its page index times its width, so page 2 of a 420 wide
        // view stands at 840. The 1 is added on both sides because qFuzzyCompare does not work for
        // a comparison with 0, which is where page 0 stands. A page without such a view counts as
        // still.
        return !list
               || qFuzzyCompare(list->property("contentX").toDouble() + 1,
                                views->property("currentIndex").toInt() * views->width() + 1);
    }
    // A click on the letters of a verse's first line: the middle of a verse of two lines is
    // the border between them, and the blank after the short last line ends the selection.
    bool clickVerse(int verse)
    {
        // Waiting for drawn frames lets a layout change caused by the previous click settle before
        // positions are read.
        waitForFrames();
        QQuickItem *text = find("verseText" + QString::number(verse));
        if (!text || !text->isVisible())
            return false;
        // A quarter of the width falls on letters even where the line is short, and the first
        // character's rectangle gives the height of the first line.
        const QPointF at(text->width() / 4, charRect(text, 0).center().y());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, text->mapToScene(at).toPoint());
        return true;
    }
    bool readerReady()
    {
        return QTest::qWaitFor([this] { return reader()->status() == BibleReaderState::Status::Ready; }, 10000);
    }

private slots:
    void initTestCase() { BibleDbService::registerIn(getIt()); }
    void init()
    {
        // Registered for each case, unlike the Bible service, as cleanup() closes the one in use.
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        bf::installReaderBible();
        bf::installCrossrefs({{bf::verseId(43, 3, 16), 1}});
        // Recording starts last, so that what the setup prints does not count against the case.
        recordWarnings();
    }
    void cleanup()
    {
        // The page is closed while warnings are still recorded, so those from its destruction
        // count as well.
        closeShown();
        const QStringList problems = warnings();
        stopRecording();
        runSync(CrossrefService::instance().detachAll());
        runSync(getIt().get<SermonDbService>().close());
        runSync(SqliteDatabase::closeAll());
        // The check stands last because a failing QVERIFY2 returns at once, which would leave
        // databases open for the next case.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The chapter has 176 verses. Verse 150 can be brought to its place near the top, whereas 999
    // is cut to 176, which is found at the end of the list.
    void verseJump_data()
    {
        QTest::addColumn<int>("verse");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("verse 150 of 176") << 150 << false;
        QTest::newRow("past the end clamps") << 999 << true;
    }
    void verseJump()
    {
        QFETCH(int, verse);
        QFETCH(bool, atEnd);
        QVERIFY(showPage("BibleReaderPage.qml",
                         {{"version", "ckjv"}, {"bookName", "创世记"}, {"chapter", 2}, {"verse", verse}}));
        auto *jumper = m_shown->findChild<VerseJumper *>();
        QVERIFY(jumper);
        QSignalSpy finished(jumper, &VerseJumper::finished);
        QVERIFY(!finished.isEmpty() || finished.wait(15000));
        QCOMPARE(finished.first().first().toBool(), true);
        // Heights of rows that are not built yet are unknown to the list, so the jump may need
        // several tries; their number has to stay within the limit.
        QVERIFY2(jumper->attempts() <= VerseJumper::kMaxAttempts, qPrintable(QString::number(jumper->attempts())));
        QQuickItem *list = find("bibleVerseList");
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 176);
        if (atEnd) {
            QVERIFY(list->property("atYEnd").toBool());
            QVERIFY(find("verseRow176"));
            return;
        }
        QQuickItem *row = find("verseRow150");
        QVERIFY(row);
        const double top = row->mapToItem(list, QPointF(0, 0)).y();
        // The row's top belongs 15 percent below the list's top, within 2 pixels: in a list 700
        // high that is 105.
        QVERIFY2(qAbs(top - 0.15 * list->height()) < 2, qPrintable(QString::number(top)));
        // Not every row was built to get there.
        QVERIFY(!find("verseRow40"));
    }

    void clicksSelectAndHighlight()
    {
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}}));
        QVERIFY(readerReady());
        QTRY_VERIFY(find("verseText2"));
        QVERIFY(clickVerse(2));
        QTRY_VERIFY(find("bibleSelectionBar")->isVisible());
        QVERIFY(clickVerse(4));
        QCOMPARE(reader()->normalizedSelection(), std::make_pair(2, 4));
        QVERIFY(click("swatch3"));
        QTRY_VERIFY_WITH_TIMEOUT(!reader()->hasSelection(), 15000);
        QTRY_COMPARE(runSync(AnnotationDao::getBibleHighlights("ckjv", "约翰福音", 3)).size(), 1);
        // The argument is a row, so 2 means verse 3, the one in the middle of the selection that
        // was not clicked itself.
        QTRY_VERIFY(reader()->verses()->richText(2).contains("background-color"));
        // The link item exists in a row without a reference too but is hidden, so both are
        // checked. In this setup verse 16 is the one with a reference.
        QVERIFY(find("verseLink1") && !find("verseLink1")->isVisible()); // no reference
        ReaderVerseListModel *m = reader()->verses();
        QVERIFY(m->data(m->index(15), ReaderVerseListModel::HasRefRole).toBool());
        QVERIFY(click("bibleNext"));
        QTRY_COMPARE(reader()->chapter(), 4);
    }

    // A bookmarked selection's button is in the readers' one red, the Material red accent the
    // sermon reader uses too; the chapter bar's label is in the small body text.
    void aBookmarkedSelectionIsInTheRedAccent()
    {
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}}));
        QVERIFY(readerReady());
        QCOMPARE(find("bibleChapterLabel")->property("font").value<QFont>().pixelSize(), 12);
        QTRY_VERIFY(find("verseText2"));
        QVERIFY(click("verseText2"));
        QTRY_VERIFY(find("bibleSelectionBar")->isVisible());
        QVERIFY(click("selectionBookmark"));
        // The store is polled first, so that the bookmark is there before the verse is selected
        // again.
        QTRY_COMPARE(runSync(AnnotationDao::getBibleBookmarks("ckjv", "约翰福音", 3)).size(), 1);
        // The bar belongs to a selection, and bookmarking may have ended it. Selecting the verse
        // again brings the button back, now for a verse that is bookmarked.
        if (!reader()->hasSelection())
            QVERIFY(click("verseText2"));
        QTRY_VERIFY(reader()->startBookmarked());
        QTRY_COMPARE(find("selectionBookmark")->property("tint").value<QColor>(), QColor("#ff5252"));
    }

    // A swipe is judged by the drag's speed when it is let go: a fast drag held still before
    // the release stays on the chapter.
    void aSwipeIsJudgedByItsSpeedAtTheRelease_data()
    {
        QTest::addColumn<int>("step"); // pixels per move, + to the right
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("chapter");
        // Dragging to the right goes to the previous chapter and dragging to the left to the next.
        // The held rows make the same ten moves, so the pause of 300 ms is the one difference.
        QTest::newRow("a fling to the right") << 15 << 0 << 2;
        QTest::newRow("a fling to the left") << -15 << 0 << 4;
        QTest::newRow("a fast drag held still, then let go") << 15 << 300 << 3;
        QTest::newRow("the other way, held still") << -15 << 300 << 3;
    }
    void aSwipeIsJudgedByItsSpeedAtTheRelease()
    {
        QFETCH(int, step);
        QFETCH(int, pauseMs);
        QFETCH(int, chapter);
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}}));
        QVERIFY(readerReady());
        QTRY_VERIFY(find("verseText2"));
        settle();
        QQuickItem *list = find("bibleVerseList");
        // The drag is centred on the list: with a step of 15 it starts 75 pixels left of the
        // middle and, after ten moves, ends 75 right of it. With -15 it runs the other way over
        // the same stretch.
        QPointF at = list->mapToScene(QPointF(list->width() / 2 - 10 * step / 2, list->height() / 2));
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, at.toPoint());
        for (int i = 0; i < 10; ++i) {
            at.rx() += step;
            QTest::mouseMove(m_window.get(), at.toPoint());
        }
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, at.toPoint());
        if (chapter != 3) {
            QTRY_COMPARE(reader()->chapter(), chapter);
        } else {
            // Staying on the chapter gives nothing to wait for, so a fixed pause allows a wrong
            // change to show before the check.
            QTest::qWait(300);
            QCOMPARE(reader()->chapter(), 3);
        }
    }

    // A tap that no control takes ends the selection: beside a verse's text (the blank after a
    // short line, or after the last line of a wrapped verse), on the chapter bar's label, below
    // the last verse.
    void tapsBesideTheTextEndTheSelection_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("width");
        // The same verse is used at both widths. At 900 it fits on one line and the tap lands to
        // the right of it; at 420 it wraps and the tap lands behind its last line.
        QTest::newRow("right of a short line") << "beside" << 900;
        QTest::newRow("after the last line of a wrapped verse") << "beside" << 420;
        QTest::newRow("the chapter bar's label") << "bar" << 900;
        QTest::newRow("below the last verse") << "below" << 900;
    }
    void tapsBesideTheTextEndTheSelection()
    {
        QFETCH(QString, where);
        QFETCH(int, width);
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "创世记"}, {"chapter", 1}},
                         {width, 800}));
        QVERIFY(readerReady());
        QTRY_VERIFY(find("verseText2"));
        QVERIFY(clickVerse(2));
        QTRY_VERIFY(reader()->hasSelection());
        // The selection bar has just appeared and may have moved the list, so positions are read
        // after the layout is done.
        settle();
        QPointF at;
        if (where == "beside") {
            QQuickItem *text = find("verseText3");
            // The position behind the last character gives the point where the text ends, on its
            // last line.
            const QRectF end = charRect(text, text->property("length").toInt());
            // The tap goes 50 pixels past the end, so there must be 60 free inside the row;
            // otherwise it would miss the blank that the case is about.
            QVERIFY2(text->mapToItem(text->parentItem(), QPointF(end.x() + 60, 0)).x() < text->parentItem()->width(),
                     "the verse fills its line");
            // A wrapped verse: its text is as wide as the row, so the blank after its last line
            // lies on the text.
            QCOMPARE(text->property("lineCount").toInt() > 1, width < 900);
            at = text->mapToScene(QPointF(end.x() + 50, end.center().y()));
        } else if (where == "bar") {
            QQuickItem *bar = find("bibleChapterBar");
            at = bar->mapToScene(bar->boundingRect().center());
        } else {
            QQuickItem *list = find("bibleVerseList");
            // The chapter has to end more than 60 pixels above the list's bottom, so that the tap
            // 30 pixels from the bottom falls below the last verse.
            QVERIFY(list->property("contentHeight").toReal() < list->height() - 60);
            at = list->mapToScene(QPointF(list->width() / 2, list->height() - 30));
        }
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY(!reader()->hasSelection());
        // The tap may end the selection but must not also turn the chapter, which a tap on the
        // chapter bar could do.
        QCOMPARE(reader()->chapter(), 1);
        // A tap on a verse's text still selects.
        QVERIFY(clickVerse(5));
        QTRY_VERIFY(reader()->hasSelection());
        QCOMPARE(reader()->selStart(), 5);
    }

    // The pending selection is underlined with dashes: under each selected verse's text alone,
    // one stroke a line from the text's first letter to its last, and no solid line of the
    // text's own. The strokes follow a new width, and go with the selection.
    void selectionLineIsDashed()
    {
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}}));
        QVERIFY(readerReady());
        QTRY_VERIFY(find("verseText2"));
        QVERIFY(clickVerse(2));
        QVERIFY(clickVerse(4));
        QCOMPARE(reader()->normalizedSelection(), std::make_pair(2, 4));
        ReaderVerseListModel *m = reader()->verses();
        // Compares the strokes of one verse with its laid out text. It is called again after the
        // resize, so it finds the items and positions anew on each call.
        const auto checkStrokes = [&](int verse) {
            QQuickItem *edit = find("verseText" + QString::number(verse));
            QQuickItem *line = edit ? test::bible_fixture::findItem(edit, "selectionLine") : nullptr;
            QVERIFY2(line, qPrintable(QString::number(verse)));
            QTextDocument *doc = documentOf(edit);
            QVERIFY(doc);
            // An underline set on the text itself would appear in the document's HTML, and would
            // be drawn in addition to the dashes.
            QVERIFY(!doc->toHtml().contains("underline"));
            const QString text =
                m->data(m->index(m->rowOfVerse(verse)), ReaderVerseListModel::VerseTextRole).toString();
            const int start = int(doc->toPlainText().indexOf(text));
            // The verse number stands before the text, so the text cannot start at 0, and -1 would
            // mean that it was not found.
            QVERIFY(start > 0);
            const QList<double> tops = lineTops(edit, start, start + int(text.size()));
            // One stroke is expected for each line of text. The count is polled, since the strokes
            // are worked out again after a layout change.
            QTRY_COMPARE(line->property("strokes").toList().size(), tops.size());
            const QVariantList strokes = line->property("strokes").toList();
            QCOMPARE(strokes.first().toMap().value("x").toDouble(), charRect(edit, start).x());
            const QRectF last = charRect(edit, start + int(text.size()) - 1);
            const QVariantMap end = strokes.last().toMap();
            // The last stroke has to go beyond the left edge of the last letter, so it reaches
            // under that letter and does not stop before it.
            QVERIFY(end.value("x").toDouble() + end.value("width").toDouble() > last.x());
            for (int i = 0; i < tops.size(); ++i) {
                const double y = strokes.at(i).toMap().value("y").toDouble();
                // The stroke lies below its line's top by less than 1.8 times the font size, which
                // at size 18 is 32.4 pixels. That ties each stroke to its own line.
                QVERIFY2(y > tops.at(i) && y < tops.at(i) + 1.8 * reader()->fontSize(), qPrintable(QString::number(y)));
            }
        };
        for (int verse : {2, 3, 4})
            checkStrokes(verse);
        // The neighbours on both sides of the selection must not have the line item at all.
        for (int verse : {1, 5})
            QVERIFY(!test::bible_fixture::findItem(find("verseText" + QString::number(verse)), "selectionLine"));

        // Dashes, not a line: along the first stroke the primary colour comes and goes.
        settle();
        {
            QQuickItem *edit = find("verseText2");
            const QVariantMap s =
                test::bible_fixture::findItem(edit, "selectionLine")->property("strokes").toList().first().toMap();
            // One pixel is added to the height so that the samples are taken inside the stroke and
            // not on its upper edge.
            const QPointF from = edit->mapToScene({s.value("x").toDouble(), s.value("y").toDouble() + 1});
            const QImage shot = m_window->grabWindow();
            const QColor primary = m->accent();
            int changes = 0;
            bool was = false;
            // Image pixels are addressed with scene coordinates, which match at a device pixel
            // ratio of 1. The ends of the stroke are left out by a pixel.
            for (int x = int(from.x()) + 1; x < int(from.x() + s.value("width").toDouble()) - 1; ++x) {
                const QColor c = shot.pixelColor(x, int(from.y()));
                // The differences of the three colour channels are added up, and a sum below 60
                // still counts as the primary colour, which allows for smoothed edges.
                const bool on =
                    qAbs(c.red() - primary.red()) + qAbs(c.green() - primary.green()) + qAbs(c.blue() - primary.blue())
                    < 60;
                changes += on != was ? 1 : 0;
                was = on;
            }
            // A solid line would change at most twice, once on and once off. Six changes mean that
            // at least three dashes began and ended.
            QVERIFY2(changes >= 6, qPrintable(QString::number(changes)));
        }

        // A narrower page wraps the text anew and the strokes with it.
        m_window->resize(300, 800);
        // The page is given the window's new size by hand, as nothing in this setup binds the two.
        m_shown->setSize(m_window->size());
        settle();
        checkStrokes(2);

        reader()->cancelSelection();
        QTRY_VERIFY(!test::bible_fixture::findItem(find("verseText2"), "selectionLine"));
    }

    // The related-verses rows: a verse text of 40 characters keeps the two-line row, 41 give the
    // three-line row (taller, the icon at the top instead of centred).
    void relatedVerseRowsSwitchAfter40Characters()
    {
        // The character is the one added below, so the second verse has 41 of the same letter and
        // the two rows differ in length alone.
        const QString forty = QString(40, QChar(0x5149));
        bf::writeBible(BibleDbService::filePath("ckjv"), {bf::Book{43, "约翰福音", 21, {{3, {forty, forty + "光"}}}}});
        // Both verses point to sermon 1, so opening its related verses lists them together.
        bf::installCrossrefs({{bf::verseId(43, 3, 1), 1}, {bf::verseId(43, 3, 2), 1}});
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        rf::MessageDb db;
        db.sermons = {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段"}}};
        rf::writeMessageDatabase(ReadDbPaths::sermonFile("zh"), db, rf::Tokenizer::Trigram);

        // The opener is no page of its own and needs a host item, so the window is made first and
        // its content item handed over. show() is not used for this.
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 800);
        QQmlComponent c(&engine(), QUrl("qrc:/Orvella/src/features/read/sermon/RelatedVersesOpener.qml"));
        m_shown.reset(qobject_cast<QQuickItem *>(
            c.createWithInitialProperties({{"host", QVariant::fromValue<QObject *>(m_window->contentItem())}})));
        QVERIFY2(m_shown, qPrintable(c.errorString()));
        m_shown->setParentItem(m_window->contentItem());
        m_shown->setSize(m_window->size());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // An untyped QML function takes its parameters as QVariant, so the arguments have to be
        // passed as that type for the call to match.
        QMetaObject::invokeMethod(m_shown.get(), "open", Q_ARG(QVariant, 1), Q_ARG(QVariant, "zh"));
        QTRY_VERIFY(find("relatedVerse:1") && find("relatedVerse:1")->isVisible());
        settle();
        struct Row
        {
            bool threeLine;
            double height, iconTop, iconCentred;
        };
        // Measures a row as drawn: the icon's actual top inside the row's content, next to the top
        // it would have if it were centred there.
        const auto row = [&](int i) {
            QQuickItem *r = find("relatedVerse:" + QString::number(i));
            QQuickItem *icon = test::bible_fixture::findItem(r, "relatedVerseIcon");
            auto *content = r->property("contentItem").value<QQuickItem *>();
            return Row{r->property("threeLine").toBool(), r->height(), icon->mapToItem(content, {0, 0}).y(),
                       (content->height() - icon->height()) / 2};
        };
        // Row numbers start at 0, so row 0 has the 40 characters and row 1 has the 41.
        const Row two = row(0), three = row(1);
        QVERIFY(!two.threeLine);
        QVERIFY(three.threeLine);
        QVERIFY(two.height >= 72);
        QVERIFY(three.height >= 88);
        QVERIFY2(qAbs(two.iconTop - two.iconCentred) < 1, qPrintable(QString::number(two.iconTop)));
        // The centred position must be more than 4 pixels down as well. Otherwise an icon as high
        // as the content would pass as standing at the top while being centred.
        QVERIFY2(qAbs(three.iconTop) < 1 && three.iconCentred > 4, qPrintable(QString::number(three.iconTop)));
    }

    // The version without a Bible file is used on purpose in two rows: the search page has to
    // appear all the same, and the reader has to show its error item. Warnings raised while
    // loading are caught in cleanup().
    void otherScreensLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("props");
        QTest::addColumn<QString>("shown");
        QTest::newRow("picker")
            << "BibleReferencePickerPage.qml"
            << QVariantMap{{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}, {"verse", 2}} << "chapter_3";
        QTest::newRow("search") << "BibleSearchPage.qml" << QVariantMap{{"version", "kjv"}} << "searchField_all";
        QTest::newRow("reader, English, failing")
            << "BibleReaderPage.qml" << QVariantMap{{"version", "kjv"}} << "bibleReaderError";
    }
    void otherScreensLoad()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, props);
        QFETCH(QString, shown);
        QVERIFY(showPage(file, props));
        QTRY_VERIFY(find(shown) && find(shown)->isVisible());
    }

    // The chapter and verse grids keep 24 from the sides and 20 from the top to their cells,
    // with their own spacing between the cells.
    void pickerGridsKeepTheirInsets_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("tab");
        QTest::addColumn<double>("spacing");
        QTest::newRow("chapters") << "pickerChapters"
                                  << "chapter_" << 1 << 14.0;
        QTest::newRow("verses") << "pickerVerses"
                                << "verse_" << 2 << 12.0;
    }
    void pickerGridsKeepTheirInsets()
    {
        QFETCH(QString, grid);
        QFETCH(QString, cell);
        QFETCH(int, tab);
        QFETCH(double, spacing);
        QVERIFY(showPage("BibleReferencePickerPage.qml",
                         {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}, {"verse", 2}}));
        QTRY_VERIFY(find("chapter_3") && find("chapter_3")->isVisible());
        QVERIFY(click("pickerTab" + QString::number(tab)));
        QQuickItem *view = find(grid);
        QTRY_VERIFY(find(cell + "2") && view->isVisible());
        QQuickItem *tabPage = view->parentItem();
        const int columns = view->property("columns").toInt();
        QVERIFY(columns > 2);
        // The rectangle is measured against the tab page that holds the grid, so margins outside
        // the grid count towards the inset. A cell not built yet gives an empty rectangle, which
        // lets the polling below go on.
        const auto rect = [&](int n) {
            QQuickItem *c = find(cell + QString::number(n));
            return c ? QRectF(c->mapToItem(tabPage, QPointF(0, 0)), c->size()) : QRectF();
        };
        QTRY_COMPARE(rect(1).left(), 24.0);
        QCOMPARE(rect(1).top(), 20.0);
        QCOMPARE(rect(2).left() - rect(1).right(), spacing);
        // Where the row's last cell ends, full or not.
        const double rowEnd = rect(1).left() + columns * rect(1).width() + (columns - 1) * spacing;
        QVERIFY2(qAbs(tabPage->width() - rowEnd - 24) < 0.01, qPrintable(QString::number(tabPage->width() - rowEnd)));
    }

    void pickerChoiceMovesTheReader()
    {
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}}));
        QVERIFY(readerReady());
        BibleReaderState *r = reader();
        QQmlComponent c(&engine(), QUrl("qrc:/Orvella/src/features/read/bible/BibleReferencePickerPage.qml"));
        QVariantMap props = r->pickerArguments();
        // The picker gets the reader object itself, so the choice reaches the page below directly.
        // The local pointer destroys the picker at the end of the case, before cleanup() closes
        // the reader's page.
        props.insert("reader", QVariant::fromValue<QObject *>(r));
        std::unique_ptr<QQuickItem> picker(qobject_cast<QQuickItem *>(c.createWithInitialProperties(props)));
        QVERIFY2(picker, qPrintable(c.errorString()));
        picker->setParentItem(m_window->contentItem());
        picker->setSize(m_window->size());
        // Being visible is not enough here: the tab pages slide, and a click on a moving view
        // would stop it without choosing the cell.
        QTRY_VERIFY(onScreen("chapter_5"));
        QVERIFY(click("chapter_5"));
        QTRY_VERIFY(onScreen("verse_7"));
        QVERIFY(click("verse_7"));
        QTRY_COMPARE(r->chapter(), 5);
        QVERIFY(readerReady());
    }

    void aSearchHitMovesTheReader()
    {
        QVERIFY(showPage("BibleReaderPage.qml", {{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}}));
        QVERIFY(readerReady());
        BibleReaderState *r = reader();
        QQmlComponent c(&engine(), QUrl("qrc:/Orvella/src/features/read/bible/BibleSearchPage.qml"));
        std::unique_ptr<QQuickItem> search(qobject_cast<QQuickItem *>(
            c.createWithInitialProperties({{"version", "ckjv"}, {"reader", QVariant::fromValue<QObject *>(r)}})));
        QVERIFY2(search, qPrintable(c.errorString()));
        search->setParentItem(m_window->contentItem());
        search->setSize(m_window->size());
        QTRY_VERIFY(find("bibleSearchTab_all"));
        auto *state = qvariant_cast<BibleSearchState *>(find("bibleSearchTab_all")->property("searchState"));
        QVERIFY(state);
        // Starts the search directly, without typing and its pause. The phrase names one chapter
        // and verse, and the fixture's text has it in a single verse, hence one hit and no second.
        state->tab()->searchNow("约翰福音第21章第3节");
        QTRY_VERIFY(find("searchHit0") && find("searchHit0")->isVisible());
        QVERIFY(!find("searchHit1"));
        QCOMPARE(find("searchHit0")->property("label").toString(), "约翰福音 21:3");
        // The hit's text begins with the searched phrase followed by a comma, so it is the verse
        // itself and not just its label that was found.
        QVERIFY(find("searchHit0")->property("bodyText").toString().startsWith("约翰福音第21章第3节，"));
        QVERIFY(click("searchHit0"));
        QTRY_COMPARE(r->chapter(), 21);
        // The chapter number changes before its load is done, so the page is awaited before the
        // book is checked and the case ends.
        QVERIFY(readerReady());
        QCOMPARE(r->bookName(), "约翰福音");
    }

    // Enter does not cut the pause short: only the pause after typing starts a search.
    void enterWaitsForThePause()
    {
        QVERIFY(showPage("BibleSearchPage.qml", {{"version", "ckjv"}}));
        QTRY_VERIFY(find("bibleSearchTab_all"));
        auto *state = qvariant_cast<BibleSearchState *>(find("bibleSearchTab_all")->property("searchState"));
        QVERIFY(state);
        QQuickItem *field = find("searchField_all");
        QVERIFY(field);
        state->tab()->clear(); // the last search of an earlier case comes back
        QTRY_COMPARE(field->property("text").toString(), QString());
        field->forceActiveFocus();
        // Key events go to the item with active focus, so typing starts once the field has it.
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(m_window.get(), '2');
        QTest::keyClick(m_window.get(), '1');
        QCOMPARE(field->property("text").toString(), QString("21"));
        QVERIFY(state->tab()->debouncePending());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(state->tab()->debouncePending());
        QVERIFY(!state->tab()->loading());
        // The field already holds 21 while the query is still empty: the text becomes the query
        // when the pause ends, which is polled for next.
        QCOMPARE(state->tab()->query(), QString());
        QTRY_COMPARE(state->tab()->query(), QString("21"));
        QVERIFY(state->tab()->resultCount() > 0);
    }
};

QTEST_MAIN(TestBibleReaderQml)
#include "tst_bible_reader_qml.moc"
