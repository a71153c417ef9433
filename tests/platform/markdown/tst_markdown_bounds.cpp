#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "platform/markdown/markdown_chunks.h"
#include "platform/markdown/markdown_document.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

QString repeatedLines(const QString &line, qsizetype chars)
{
    QString out;
    while (out.size() < chars)
        out += line + QLatin1Char('\n');
    return out;
}

} // namespace

// The answer renderer on text shapes that once broke it, and the bounds that keep the cost of
// one piece of a long text fixed however the text is shaped.
class TestMarkdownBounds : public QObject
{
    Q_OBJECT
private slots:
    // Setting a heading's fragments bold made a plain fragment equal to the bold one after it;
    // the document merged the two under the walk that set them (freed memory, or a fragment
    // left without its style).
    void fragmentsThatBecomeEqual_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("px");
        QTest::newRow("heading with bold") << "# a **b**" << 24;
        QTest::newRow("heading, bold, plain") << "## a **b** c **d** e" << 21;
        QTest::newRow("heading with bold and italic") << "### *a* **b** ***c***" << 18;
        QTest::newRow("quote with italic") << "> a *b* c" << 14;
    }
    void fragmentsThatBecomeEqual()
    {
        QFETCH(QString, markdown);
        QFETCH(int, px);
        QTextDocument doc;
        MarkdownDocument::render(&doc, markdown, MarkdownDocument::Style{});
        const QTextBlock b = doc.firstBlock();
        QVERIFY(b.isValid());
        int fragments = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            ++fragments;
            QCOMPARE(it.fragment().charFormat().intProperty(QTextFormat::FontPixelSize), px);
        }
        QVERIFY(fragments >= 1);
        QVERIFY(!b.text().contains(u'*'));
    }

    // However a text is shaped, no piece holds much more than the bound, the pieces cover the
    // text in order, and a piece cut inside a code fence is still code.
    void piecesStayBounded_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("code");
        QTest::newRow("one line of CJK without blanks") << QString(50'000, QChar(u'字')) << false;
        QTest::newRow("one line of words") << QStringLiteral("word ").repeated(10'000) << false;
        QTest::newRow("a paragraph of many lines")
            << repeatedLines(QStringLiteral("a line of a long paragraph"), 30'000) << false;
        QTest::newRow("an endless code fence")
            << QStringLiteral("```cpp\n") + repeatedLines(QStringLiteral("int x = 1; // code"), 30'000) << true;
        QTest::newRow("a code fence with one endless line")
            << QStringLiteral("~~~\n") + QStringLiteral("x = 1; ").repeated(5'000) << true;
        QTest::newRow("table rows apart") << QStringLiteral("| a | b |\n\n").repeated(3'000) << false;
        QTest::newRow("surrogate pairs") << QStringLiteral("😀").repeated(20'000) << false;
    }
    void piecesStayBounded()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, code);
        const QList<MarkdownPiece> pieces = markdownPieces(markdown, MarkdownChunkModel::kChunkChars);
        QVERIFY(pieces.size() > 3);
        qsizetype at = 0;
        for (const MarkdownPiece &p : pieces) {
            QCOMPARE(p.start, at);
            QVERIFY2(p.length <= 2 * kMaxBlockChars, qPrintable(QString::number(p.length)));
            QVERIFY(p.length > 0);
            // Never between the two halves of a pair.
            QVERIFY(!markdown.at(p.start).isLowSurrogate());
            at += p.length;
        }
        QCOMPARE(at, markdown.size());
        if (code) {
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                QVERIFY(!pieces.at(i).reopen.isEmpty());
                QTextDocument doc;
                MarkdownDocument::render(&doc, pieces.at(i).markdown(markdown), MarkdownDocument::Style{});
                for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
                    const QTextBlockFormat f = b.blockFormat();
                    QVERIFY2(f.hasProperty(QTextFormat::BlockCodeFence) || f.nonBreakableLines(), qPrintable(b.text()));
                }
            }
        }
    }

    // A link definition keeps a text from being cut where it gives a place, but not from the
    // cuts for length: one such line made a whole long answer one piece.
    void aLinkDefinitionKeepsTheLengthBound()
    {
        const QString markdown = QStringLiteral("[x]: http://127.0.0.1:1/\n\n")
                                 + repeatedLines(QStringLiteral("a line with [x] in it"), 20'000);
        const QList<MarkdownPiece> pieces = markdownPieces(markdown, MarkdownChunkModel::kChunkChars);
        QVERIFY(pieces.size() > 5);
        for (const MarkdownPiece &p : pieces)
            QVERIFY2(p.length <= 2 * kMaxBlockChars, qPrintable(QString::number(p.length)));
        // Short, it stays whole.
        QCOMPARE(markdownPieces(QStringLiteral("[x]\n\ntext\n\n[x]: http://127.0.0.1:1/\n"), 1).size(), 1);
    }

    // The model cuts a growing text from its last piece on only, and ends with the pieces of
    // the whole text; a finished piece never changes.
    void growingTextIsCutLikeTheWhole_data() { piecesStayBounded_data(); }
    void growingTextIsCutLikeTheWhole()
    {
        QFETCH(QString, markdown);
        QRandomGenerator random(7);
        MarkdownChunkModel model;
        int earlierChanged = 0;
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &) {
            earlierChanged += from.row() < model.rowCount() - 1 ? 1 : 0;
        });
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        for (qsizetype n = 0; n < markdown.size();) {
            n = std::min(markdown.size(), n + 1 + qsizetype(random.bounded(400)));
            model.setMarkdown(markdown.left(n));
        }
        QCOMPARE(earlierChanged, 0);
        QCOMPARE(removed.count(), 0);
        const QStringList whole = markdownChunks(markdown, MarkdownChunkModel::kChunkChars);
        QCOMPARE(model.count(), whole.size());
        for (int i = 0; i < model.count(); ++i)
            QVERIFY2(model.chunkAt(i) == whole.at(i), qPrintable(QString::number(i)));
    }
};

QTEST_MAIN(TestMarkdownBounds)
#include "tst_markdown_bounds.moc"
