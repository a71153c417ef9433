/*
 * Checks three layers: MarkdownDocument::render filling a plain QTextDocument, the functions and
 * the model that cut a text into pieces, and the QML view that stacks those pieces. The link
 * between them is structure(), which flattens a document into comparable strings, so that pieces
 * rendered one by one can be held against the same text rendered at once. Streaming is imitated by
 * feeding growing prefixes of a text. The tests share no state; those that need QML create their
 * own engine, and layouts happen later in the event loop, so they are waited for.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "platform/markdown/markdown_chunks.h"
#include "platform/markdown/markdown_document.h"
#include "qml_test.h"

// Registers the statically linked QML module that the harnesses below import.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

// The first fragment whose text contains `text`.
QTextFragment fragment(const QTextDocument &doc, const QString &text)
{
    // A fragment is a run of characters with one format, so text that crosses a change of format
    // is not found. With no match the result is an invalid fragment, whose empty format fails the
    // style checks.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment();
        }
    }
    return {};
}

int imageCount(const QTextDocument &doc)
{
    // An image is held in the text as a placeholder character with an image format. This counts
    // runs, so equal images side by side would count once; the tests use at most one.
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            n += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    return n;
}

QTextDocument *rendered(const QString &markdown)
{
    // The caller owns the document; the tests put it straight into a unique_ptr.
    auto *doc = new QTextDocument;
    MarkdownDocument::render(doc, markdown, MarkdownDocument::Style{});
    return doc;
}

// What a document shows, block by block: text, kind, list place, table cell, margins and the
// formats of its runs.
QStringList structure(const QTextDocument &doc)
{
    // One string for each block, so a failed comparison names the first block that differs. A
    // level 1 heading "Title" starts as "[Title] h1 q0".
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QString line = QStringLiteral("[%1] h%2 q%3 m%4/%5 lh%6 bg%7")
                           .arg(b.text())
                           .arg(f.headingLevel())
                           .arg(f.intProperty(QTextFormat::BlockQuoteLevel))
                           .arg(f.topMargin())
                           .arg(f.bottomMargin())
                           .arg(f.lineHeight())
                           .arg(f.background().style() != Qt::NoBrush);
        // itemNumber counts from 0 within its list. In the mixed answer "3. third" has number 2;
        // cut off from the items before it, it would start a list of its own with number 0, and
        // the comparison would fail.
        if (QTextList *list = b.textList())
            line += QStringLiteral(" list%1/%2 #%3")
                        .arg(list->format().style())
                        .arg(list->format().indent())
                        .arg(list->itemNumber(b));
        // frameAt gives the innermost frame. Outside a table that is the root frame, the cast
        // gives null and no cell is added.
        if (auto *table = qobject_cast<QTextTable *>(doc.frameAt(b.position()))) {
            const QTextTableCell cell = table->cellAt(b.position());
            line += QStringLiteral(" cell%1,%2/%3").arg(cell.row()).arg(cell.column()).arg(table->columns());
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            line += QStringLiteral(" {%1 %2 %3 %4 %5}")
                        .arg(it.fragment().text(), cf.anchorHref())
                        .arg(cf.fontWeight())
                        .arg(cf.fontItalic())
                        .arg(cf.intProperty(QTextFormat::FontPixelSize));
        }
        out << line;
    }
    return out;
}

QStringList chunkedStructure(const QString &markdown, qsizetype chunkChars)
{
    // Each piece is rendered in a document of its own and the results are joined. Equality with
    // the whole text therefore also covers the seams: margins, list numbers and table places may
    // not depend on where the cut fell.
    QStringList out;
    for (const QString &chunk : markdownChunks(markdown, chunkChars)) {
        std::unique_ptr<QTextDocument> doc(rendered(chunk));
        out << structure(*doc);
    }
    return out;
}

// An answer of every kind of block, with the turns that change a block's meaning late: a
// setext heading, a loose list going on after blank lines, a table and a fence growing, lazy
// lines, an indented code block, quotes.
const char *const kMixedAnswer =
    "# Title\n\nA first paragraph with **bold** and a [link](ref:1),\nand a lazy second line.\n\n"
    "Setext heading\n===\n\n- one\n- two\n\n- three, loose\n\n  still item three\n\n"
    "1. first\n2. second\n\n3. third\n\nAfter the lists.\n\n"
    "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\n"
    "```\nint x = 1;\n\n// a blank line above stays in the code\n```\n\n"
    "> quoted\nlazy quote line\n\n> another quote\n\n    indented code\n\n    more code\n\n"
    "Sub heading\n---\n\nLast words.\n";

} // namespace

// The Markdown view's document: GitHub-flavoured structure with our styles, raw HTML as text,
// only web images, and one layout per turn of the event loop however often the text changes.
class TestMarkdownDocument : public orv::test::QmlTest
{
    Q_OBJECT

private slots:
    void styles()
    {
        std::unique_ptr<QTextDocument> doc(rendered(QStringLiteral(
            "# Title\n\nA paragraph with [a link](ref:3) and `code`.\n\n> quoted words\n\n```\nfenced\n```\n")));
        const QTextFragment title = fragment(*doc, QStringLiteral("Title"));
        QCOMPARE(title.charFormat().intProperty(QTextFormat::FontPixelSize), 24);
        QCOMPARE(title.charFormat().fontWeight(), int(QFont::Bold));

        const QTextFragment para = fragment(*doc, QStringLiteral("A paragraph"));
        QCOMPARE(para.charFormat().intProperty(QTextFormat::FontPixelSize), 15);
        const QTextBlockFormat pf = doc->findBlock(para.position()).blockFormat();
        // With a proportional height the number is a percentage, so 160 means 1.6 times the font's
        // normal line height.
        QCOMPARE(pf.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(pf.lineHeight(), 160.0);

        const QTextFragment link = fragment(*doc, QStringLiteral("a link"));
        QVERIFY(link.charFormat().isAnchor());
        QCOMPARE(link.charFormat().anchorHref(), QStringLiteral("ref:3"));
        // Link text has its own size, 13 within a paragraph of 15, so the link's style must win
        // over the body size in the same block.
        QCOMPARE(link.charFormat().intProperty(QTextFormat::FontPixelSize), 13);
        QCOMPARE(link.charFormat().fontWeight(), int(QFont::Medium));
        QCOMPARE(link.charFormat().fontLetterSpacing(), 0.3);
        QCOMPARE(link.charFormat().fontLetterSpacingType(), QFont::AbsoluteSpacing);

        const QTextFragment quote = fragment(*doc, QStringLiteral("quoted"));
        QCOMPARE(quote.charFormat().intProperty(QTextFormat::FontPixelSize), 14);
        QVERIFY(quote.charFormat().fontItalic());
        QVERIFY(doc->findBlock(quote.position()).blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0);

        // The first match is the inline code in the paragraph, not the fenced block. A fixed-pitch
        // flag or an explicit font family will do, as either sets the run apart from body text.
        QVERIFY(fragment(*doc, QStringLiteral("code")).charFormat().fontFixedPitch()
                || !fragment(*doc, QStringLiteral("code")).charFormat().fontFamilies().toStringList().isEmpty());
        // The background belongs to the block and not to the run, so it fills the full width
        // behind the code.
        QVERIFY(doc->findBlock(fragment(*doc, QStringLiteral("fenced")).position()).blockFormat().background().style()
                != Qt::NoBrush);
    }

    void tablesAndLists()
    {
        std::unique_ptr<QTextDocument> doc(
            rendered(QStringLiteral("- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n")));
        // A table is a child frame of the root frame, while a list is only attached to its blocks;
        // that is why the two are looked up differently.
        int tables = 0;
        for (QTextFrame *f : doc->rootFrame()->childFrames())
            tables += qobject_cast<QTextTable *>(f) ? 1 : 0;
        QCOMPARE(tables, 1);
        QVERIFY(doc->findBlock(fragment(*doc, QStringLiteral("one")).position()).textList());
    }

    // Whatever stands before a table, each cell is one block on the cell's own margins, and the
    // header row is bold: after a quote or a code block Qt's reader splits the first cell.
    void tableCellsStandLevel_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("nothing") << QString();
        QTest::newRow("paragraph") << QStringLiteral("Words.\n\n");
        // This case and the next are the ones where the first cell would come out split if the
        // reader's result were left as it is.
        QTest::newRow("quote") << QStringLiteral("> quoted\n\n");
        QTest::newRow("code") << QStringLiteral("```\ncode\n```\n\n");
    }

    void tableCellsStandLevel()
    {
        QFETCH(QString, before);
        std::unique_ptr<QTextDocument> doc(
            rendered(before + QString::fromUtf8("| 项目 | 说明 |\n|---|---|\n| 甲 | 示例 |\n")));
        QTextTable *table = nullptr;
        // Keeps the first table found, since a quote or code block before it must not change which
        // frame is tested.
        for (QTextFrame *f : doc->rootFrame()->childFrames())
            table = table ? table : qobject_cast<QTextTable *>(f);
        QVERIFY(table);
        const QStringList texts{QString::fromUtf8("项目"), QString::fromUtf8("说明"), QString::fromUtf8("甲"),
                                QString::fromUtf8("示例")};
        // Counts through the cells row by row: i = 3 is row 1, column 1. Indexes below 2 are the
        // header, hence bold.
        for (int i = 0; i < 4; ++i) {
            const QTextTableCell cell = table->cellAt(i / 2, i % 2);
            const QTextBlock block = cell.firstCursorPosition().block();
            QCOMPARE(block.text(), texts.at(i));
            // A second block in the cell would start at or before the cell's last position; the
            // next block has to lie outside.
            QVERIFY2(block.next().position() > cell.lastPosition(), "one block per cell");
            QCOMPARE(block.blockFormat().topMargin(), 0.0);
            QCOMPARE(block.blockFormat().bottomMargin(), 0.0);
            QCOMPARE(block.begin().fragment().charFormat().fontWeight(), i < 2 ? int(QFont::Bold) : int(QFont::Normal));
            QCOMPARE(block.begin().fragment().charFormat().intProperty(QTextFormat::FontPixelSize), 15);
        }
    }

    void rawHtmlShowsAsText()
    {
        std::unique_ptr<QTextDocument> doc(
            rendered(QStringLiteral("a <b>bold</b> <img src=\"file:///etc/hosts\">\n\n<div>block</div>\n")));
        // Inline and block HTML follow different rules in Markdown, so each is checked on its own.
        QVERIFY2(doc->toPlainText().contains(QStringLiteral("<b>bold</b>")), qPrintable(doc->toPlainText()));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("<div>block</div>")));
        // The img tag became text as well, so no image format may be left that would make the
        // document load its source.
        QCOMPARE(imageCount(*doc), 0);
    }

    void onlyWebImages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << "https://127.0.0.1:1/a.png" << true;
        QTest::newRow("http") << "http://127.0.0.1:1/a.png" << true;
        QTest::newRow("file") << "file:///etc/hosts" << false;
        QTest::newRow("qrc") << "qrc:/Orvella/src/assets/images/cover_placeholder.png" << false;
        QTest::newRow("relative") << "a.png" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
    }
    void onlyWebImages()
    {
        QFETCH(QString, source);
        QFETCH(bool, kept);
        // Text on both sides shows that dropping an image leaves the rest of its paragraph in
        // place.
        std::unique_ptr<QTextDocument> doc(rendered(QStringLiteral("before ![pic](%1) after").arg(source)));
        QCOMPARE(imageCount(*doc), kept ? 1 : 0);
        QVERIFY(doc->toPlainText().contains(QStringLiteral("before")));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("after")));
    }

    // Where a text is cut into pieces: only between finished top-level blocks.
    void cutsBetweenFinishedBlocks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("blocks");
        // Blank lines belong to the block before them, so the blocks joined together give the text
        // back character for character.
        QTest::newRow("paragraphs") << "one\n\ntwo\n" << QStringList{"one\n\n", "two\n"};
        QTest::newRow("lazy line") << "one\ntwo\n\nthree\n" << QStringList{"one\ntwo\n\n", "three\n"};
        // A blank line does not end a list, because another item may follow; the unindented
        // paragraph does.
        QTest::newRow("loose list") << "- a\n\n- b\n\nafter\n" << QStringList{"- a\n\n- b\n\n", "after\n"};
        QTest::newRow("ordered list") << "1. a\n\n2. b\n" << QStringList{"1. a\n\n2. b\n"};
        QTest::newRow("list item goes on") << "- a\n\n  more\n\nafter\n" << QStringList{"- a\n\n  more\n\n", "after\n"};
        // A lone "1" may still grow into the marker "1.", so it is not yet cut off as a new
        // paragraph.
        QTest::newRow("line still arriving") << "- a\n\n1" << QStringList{"- a\n\n1"};
        // This line is unfinished too, but it can no longer turn into a marker, so the cut before
        // it is made at once.
        QTest::newRow("long line arriving") << "one\n\na longer line" << QStringList{"one\n\n", "a longer line"};
        QTest::newRow("rule after list") << "- a\n\n---\n\nend\n" << QStringList{"- a\n\n", "---\n\n", "end\n"};
        // Marks with nothing after them stay with the block before until more text shows what they
        // begin.
        QTest::newRow("bare marks arriving") << "one\n\n```\n" << QStringList{"one\n\n```\n"};
        QTest::newRow("fence with blank") << "```\nx\n\ny\n```\n\nafter\n"
                                          << QStringList{"```\nx\n\ny\n```\n\n", "after\n"};
        // An unclosed fence runs to the end of the text, so its blank lines give no place to cut.
        QTest::newRow("open fence") << "~~~\nx\n\ny\n" << QStringList{"~~~\nx\n\ny\n"};
        // The info string after a backtick fence may not itself contain a backtick, so this line
        // is an ordinary paragraph and the blank line ends it.
        QTest::newRow("inline code, no fence") << "```a`\n\nb\n" << QStringList{"```a`\n\n", "b\n"};
        // The underline turns the line above into a heading, so the two can't be parted.
        QTest::newRow("setext") << "Title\n===\n\npara\n" << QStringList{"Title\n===\n\n", "para\n"};
        QTest::newRow("table") << "| a |\n|---|\n| 1 |\n\nafter\n" << QStringList{"| a |\n|---|\n| 1 |\n\n", "after\n"};
        QTest::newRow("quotes") << "> a\n\n> b\n\nafter\n" << QStringList{"> a\n\n> b\n\n", "after\n"};
        // Indented lines on both sides of a blank line form one code block; cutting there would
        // make two.
        QTest::newRow("indented code") << "    x\n\n    y\n\nafter\n" << QStringList{"    x\n\n    y\n\n", "after\n"};
        // The definition at the end gives the first line its link. A piece without the definition
        // would show "[x]" as plain text, so the text stays in one piece.
        QTest::newRow("link definition") << "[x]\n\ntext\n\n[x]: http://127.0.0.1:1/\n"
                                         << QStringList{"[x]\n\ntext\n\n[x]: http://127.0.0.1:1/\n"};
        // A line holding just a carriage return counts as blank, and the returns stay in the
        // pieces.
        QTest::newRow("crlf") << "one\r\n\r\ntwo\r\n" << QStringList{"one\r\n\r\n", "two\r\n"};
    }
    void cutsBetweenFinishedBlocks()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, blocks);
        QStringList got;
        for (const MarkdownBlock &b : markdownBlocks(markdown))
            got << markdown.mid(b.start, b.length);
        QCOMPARE(got, blocks);
    }

    // At every moment of a stream the pieces show what the whole text shows in one document,
    // and the pieces before the last one never change again.
    void streamedPiecesEqualTheWholeText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<qsizetype>("chunkChars");
        // With a size of 1 each permitted cut is made, which tests the most seams; 60 also covers
        // pieces that gather several blocks.
        QTest::newRow("every block a piece") << QString::fromUtf8(kMixedAnswer) << qsizetype(1);
        QTest::newRow("pieces of 60") << QString::fromUtf8(kMixedAnswer) << qsizetype(60);
        QTest::newRow("table after text")
            << QStringLiteral("Intro\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nEnd\n") << qsizetype(1);
    }
    void streamedPiecesEqualTheWholeText()
    {
        QFETCH(QString, markdown);
        QFETCH(qsizetype, chunkChars);
        const QStringList final = markdownChunks(markdown, chunkChars);
        // With a single piece the loop below would have no earlier pieces to compare and would
        // prove nothing.
        QVERIFY(final.size() > 1);
        QCOMPARE(final.join(QString()), markdown);
        // Stops after every character, so half-typed markers, fences and table rows are each seen
        // as the last thing in the text.
        for (qsizetype n = 1; n <= markdown.size(); ++n) {
            const QString shown = markdown.left(n);
            const QStringList now = markdownChunks(shown, chunkChars);
            QCOMPARE(now.join(QString()), shown);
            // The last piece is left out because it is still growing. The ones before it must
            // already equal those of the finished text, or a view would have to lay them out
            // again.
            for (qsizetype i = 0; i + 1 < now.size(); ++i)
                QVERIFY2(now.at(i) == final.at(i),
                         qPrintable(QStringLiteral("piece %1 at %2 characters").arg(i).arg(n)));
            std::unique_ptr<QTextDocument> whole(rendered(shown));
            QCOMPARE(chunkedStructure(shown, chunkChars), structure(*whole));
        }
    }

    // The model of pieces reports only what changed: a growing text changes its last row.
    void onlyTheGrowingPieceChanges()
    {
        const QString markdown = QString::fromUtf8(kMixedAnswer).repeated(20);
        MarkdownChunkModel model;
        int earlierChanged = 0;
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &) {
            // The row count is read while the signal is handled, so a change to the former last
            // row counts as an earlier one if it is reported after new rows went in.
            earlierChanged += from.row() < model.rowCount() - 1 ? 1 : 0;
        });
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        for (qsizetype n = 7; n < markdown.size(); n += 7)
            model.setMarkdown(markdown.left(n));
        // The loop stops short of the full length, so the complete text is set once more here.
        model.setMarkdown(markdown);
        QCOMPARE(earlierChanged, 0);
        QCOMPARE(removed.count(), 0);
        const QStringList expected = markdownChunks(markdown, MarkdownChunkModel::kChunkChars);
        QVERIFY(expected.size() > 5);
        QCOMPARE(model.count(), expected.size());
        for (int i = 0; i < model.count(); ++i)
            QCOMPARE(model.data(model.index(i), MarkdownChunkModel::MarkdownRole).toString(), expected.at(i));
        // An empty text must leave no rows, not one empty piece.
        model.setMarkdown(QString());
        QCOMPARE(model.count(), 0);
    }

    // In a window the view stacks its pieces as one document would lay out the whole text: the
    // same height, the same place for the last line; growing at the end lays out only the last
    // piece again, and a large text is laid out over several frames.
    void piecesLookLikeOneDocument()
    {
        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 420; height: 600; visible: true
                property alias pieces: pieces
                property alias whole: whole
                property alias wholeDocument: wholeDocument
                MarkdownView { id: pieces; width: 400 }
                TextEdit {
                    id: whole
                    x: 420; width: 400
                    textFormat: TextEdit.RichText; wrapMode: TextEdit.Wrap; font.pixelSize: 15
                    MarkdownDocument { id: wholeDocument; target: whole.textDocument }
                }
            })",
                          QUrl("qrc:/markdown_view_harness.qml"));
        // Declared after the engine, so the window is destroyed first.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *pieces = root->property("pieces").value<QQuickItem *>();
        auto *whole = root->property("whole").value<QQuickItem *>();
        auto *wholeDocument = root->property("wholeDocument").value<MarkdownDocument *>();

        const QString markdown = QString::fromUtf8(kMixedAnswer).repeated(8);
        int framesToLayOut = 0;
        // Swapped on the render thread, so counted by a queued call: its context goes with this
        // frame, and any call still queued with it.
        QObject frameScope;
        connect(window, &QQuickWindow::frameSwapped, &frameScope, [&] { ++framesToLayOut; });
        // Taken before the text is set, so that a layout done while the harness was created does
        // not count.
        const int wholeBefore = wholeDocument->renderCount();
        pieces->setProperty("markdown", markdown);
        wholeDocument->setMarkdown(markdown);
        // The number of pieces is known as soon as the text is set; the layouts follow from the
        // event loop.
        const int count = pieces->property("chunkCount").toInt();
        QVERIFY(count > 3);
        QTRY_VERIFY(pieces->property("renderCount").toInt() >= count);
        QVERIFY2(framesToLayOut > 1, "a large text was laid out in one frame");
        // The single document takes the same text in one layout, which makes its height the
        // measure for the stacked pieces.
        QTRY_COMPARE(wholeDocument->renderCount(), wholeBefore + 1);
        // Each piece's height is rounded up to whole pixels.
        QTRY_VERIFY2(
            std::abs(pieces->height() - whole->property("contentHeight").toReal()) <= count,
            qPrintable(
                QStringLiteral("%1 against %2").arg(pieces->height()).arg(whole->property("contentHeight").toReal())));

        const int before = pieces->property("renderCount").toInt();
        // The text ends with "Last words." and a newline, so the addition is one more line of that
        // last paragraph: no new piece, and one more layout.
        pieces->setProperty("markdown", markdown + QStringLiteral(" and more"));
        QTRY_COMPARE(pieces->property("renderCount").toInt(), before + 1);
        // Gives a surplus layout time to happen; the check above passes as soon as the count is
        // first reached.
        QTest::qWait(50);
        QCOMPARE(pieces->property("renderCount").toInt(), before + 1);
    }

    // Only the pieces near the window are drawn; the others keep their place and height, and a
    // piece scrolled into view is drawn.
    void farPiecesAreHiddenUntilScrolledIn()
    {
        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 420; height: 300; visible: true
                property alias flick: flick
                property alias pieces: pieces
                Flickable {
                    id: flick
                    anchors.fill: parent
                    contentHeight: pieces.height
                    MarkdownView { id: pieces; width: 400 }
                }
            })",
                          QUrl("qrc:/markdown_view_culling.qml"));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *flick = root->property("flick").value<QQuickItem *>();
        auto *pieces = root->property("pieces").value<QQuickItem *>();
        pieces->setProperty("markdown", QString::fromUtf8(kMixedAnswer).repeated(12));
        const int count = pieces->property("chunkCount").toInt();
        QTRY_VERIFY(pieces->property("renderCount").toInt() >= count);
        QList<QQuickItem *> chunks;
        // Follows the visual children, since delegates need not be QObject children of the view.
        // It is a std::function because the lambda calls itself.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("markdownChunk"))
                chunks << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(pieces);
        // Pieces outside the window exist as items too; they are hidden, not left out.
        QCOMPARE(chunks.size(), count);
        // The order of child items need not be their order on screen, and the checks below need
        // top to bottom.
        std::sort(chunks.begin(), chunks.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        // The content has to be over three windows high, so that the last piece is far from the
        // visible part at the start.
        QVERIFY(window->height() * 3 < pieces->height());
        QTRY_VERIFY(!chunks.last()->isVisible());
        QVERIFY(chunks.first()->isVisible());
        // Stacked without gaps, hidden or not.
        for (qsizetype i = 1; i < chunks.size(); ++i)
            QCOMPARE(chunks.at(i)->y(), chunks.at(i - 1)->y() + chunks.at(i - 1)->height());
        // Hidden pieces count towards the height too; otherwise the scroll range would jump as
        // pieces come and go.
        QCOMPARE(pieces->height(), chunks.last()->y() + chunks.last()->height());

        // The largest offset, with the end of the content on the window's lower edge.
        flick->setProperty("contentY", pieces->height() - window->height());
        QTRY_VERIFY(chunks.last()->isVisible());
        // Read without waiting, so the first piece must be hidden by the time the last one is seen
        // to be visible.
        QVERIFY(!chunks.first()->isVisible());
    }

    void oneLayoutPerTurnAndQuoteBars()
    {
        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nTextEdit { width: 300; textFormat: TextEdit.RichText }", QUrl());
        std::unique_ptr<QObject> edit(component.create());
        QVERIFY2(edit, qPrintable(component.errorString()));
        auto *target = edit->property("textDocument").value<QQuickTextDocument *>();
        QVERIFY(target);
        MarkdownDocument doc;
        // Hides the helper function of the same name for the rest of this test.
        QSignalSpy rendered(&doc, &MarkdownDocument::rendered);
        doc.setTarget(target);
        // All fifty texts are set before control returns to the event loop, so only the last,
        // "text 49", may be laid out.
        for (int i = 0; i < 50; ++i)
            doc.setMarkdown(QStringLiteral("text %1\n\n> quote one\n> still quoted\n\nafter").arg(i));
        QVERIFY(rendered.wait());
        QCOMPARE(rendered.count(), 1);
        QCOMPARE(doc.renderCount(), 1);
        QVERIFY(target->textDocument()->toPlainText().startsWith(QStringLiteral("text 49")));
        // The two quoted lines form one quote and so share one bar. Its y lies above 0 because a
        // paragraph stands before it.
        QTRY_COMPARE(doc.quoteBars().size(), 1);
        const QVariantMap bar = doc.quoteBars().first().toMap();
        QVERIFY(bar.value("height").toReal() > 10);
        QVERIFY(bar.value("y").toReal() > 0);
    }
};

QTEST_MAIN(TestMarkdownDocument)
#include "tst_markdown_document.moc"
