/*
 * Renders Markdown into a QTextDocument and reads the result back through Qt's text model:
 * character formats of fragments, block formats, frames and images. The first tests call the
 * static render through a helper. The last one takes the object's own route, where repeated
 * setMarkdown calls on an attached TextEdit are gathered into one layout that comes once the event
 * loop runs.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include "platform/markdown/markdown_document.h"

using namespace orv;

namespace {

// The first fragment whose text contains `text`.
QTextFragment fragment(const QTextDocument &doc, const QString &text)
{
    // Qt starts a new fragment wherever the character format changes, so the wanted text has to
    // lie within one format; words that run across the edge of a link are not found.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment();
        }
    }
    // An invalid fragment has an empty format, so a text that was not found fails the caller's
    // format checks.
    return {};
}

// An image in a QTextDocument is a placeholder character with an image format, so the count goes
// by format and not by text. Neighbouring images of equal format could share a fragment and count
// as one; the tests here use one image at most.
int imageCount(const QTextDocument &doc)
{
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            n += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    return n;
}

// The caller owns the returned document; the tests put it straight into a unique_ptr.
QTextDocument *rendered(const QString &markdown)
{
    auto *doc = new QTextDocument;
    MarkdownDocument::render(doc, markdown, MarkdownDocument::Style{});
    return doc;
}

} // namespace

// The Markdown view's document: GitHub-flavoured structure with our styles, raw HTML as text,
// only web images, and one layout per turn of the event loop however often the text changes.
class TestMarkdownDocument : public QObject
{
    Q_OBJECT

private slots:
    void styles()
    {
        std::unique_ptr<QTextDocument> doc(rendered(QStringLiteral(
            "# Title\n\nA paragraph with [a link](ref:3) and `code`.\n\n> quoted words\n\n```\nfenced\n```\n")));
        const QTextFragment title = fragment(*doc, QStringLiteral("Title"));
        // intProperty gives 0 for a property that is not set, so a size given in points instead of
        // pixels would fail here.
        QCOMPARE(title.charFormat().intProperty(QTextFormat::FontPixelSize), 24);
        QCOMPARE(title.charFormat().fontWeight(), int(QFont::Bold));

        // Only the opening words are searched for, because the link and the code split this
        // paragraph into several fragments.
        const QTextFragment para = fragment(*doc, QStringLiteral("A paragraph"));
        QCOMPARE(para.charFormat().intProperty(QTextFormat::FontPixelSize), 15);
        const QTextBlockFormat pf = doc->findBlock(para.position()).blockFormat();
        // Proportional height is counted in per cent, so 160 stands for 1.6 times the natural line
        // height.
        QCOMPARE(pf.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(pf.lineHeight(), 160.0);

        const QTextFragment link = fragment(*doc, QStringLiteral("a link"));
        QVERIFY(link.charFormat().isAnchor());
        QCOMPARE(link.charFormat().anchorHref(), QStringLiteral("ref:3"));
        QCOMPARE(link.charFormat().intProperty(QTextFormat::FontPixelSize), 13);
        QCOMPARE(link.charFormat().fontWeight(), int(QFont::Medium));
        QCOMPARE(link.charFormat().fontLetterSpacing(), 0.3);
        // The type decides what 0.3 means: absolute spacing takes it as pixels, percentage spacing
        // would take it as 0.3 per cent.
        QCOMPARE(link.charFormat().fontLetterSpacingType(), QFont::AbsoluteSpacing);

        const QTextFragment quote = fragment(*doc, QStringLiteral("quoted"));
        QCOMPARE(quote.charFormat().intProperty(QTextFormat::FontPixelSize), 14);
        QVERIFY(quote.charFormat().fontItalic());
        QVERIFY(doc->findBlock(quote.position()).blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0);

        // Either mark is enough for inline code, the fixed-pitch flag or a list of font families.
        QVERIFY(fragment(*doc, QStringLiteral("code")).charFormat().fontFixedPitch()
                || !fragment(*doc, QStringLiteral("code")).charFormat().fontFamilies().toStringList().isEmpty());
        // The background of fenced code is looked for on the block, not on its characters, so it
        // can fill the line beyond the text.
        QVERIFY(doc->findBlock(fragment(*doc, QStringLiteral("fenced")).position()).blockFormat().background().style()
                != Qt::NoBrush);
    }

    void tablesAndLists()
    {
        std::unique_ptr<QTextDocument> doc(rendered(QStringLiteral("- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n")));
        int tables = 0;
        // A table is a child frame of the root frame; the cast passes over frames of other kinds.
        for (QTextFrame *f : doc->rootFrame()->childFrames())
            tables += qobject_cast<QTextTable *>(f) ? 1 : 0;
        QCOMPARE(tables, 1);
        QVERIFY(doc->findBlock(fragment(*doc, QStringLiteral("one")).position()).textList());
    }

    void rawHtmlShowsAsText()
    {
        // Markdown has separate rules for HTML within a line and HTML that forms a block, so both
        // are tried. The image count shows that the img tag did not become a picture.
        std::unique_ptr<QTextDocument> doc(rendered(QStringLiteral("a <b>bold</b> <img src=\"file:///etc/hosts\">\n\n<div>block</div>\n")));
        QVERIFY2(doc->toPlainText().contains(QStringLiteral("<b>bold</b>")), qPrintable(doc->toPlainText()));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("<div>block</div>")));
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
        // A relative name has no scheme, so it does not count as a web image and is dropped like
        // the local ones.
        QTest::newRow("relative") << "a.png" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
    }
    void onlyWebImages()
    {
        QFETCH(QString, source);
        QFETCH(bool, kept);
        // The kept rows need no download, since only the image's format is counted. The words on
        // both sides show that dropping an image leaves its surroundings in place.
        std::unique_ptr<QTextDocument> doc(rendered(QStringLiteral("before ![pic](%1) after").arg(source)));
        QCOMPARE(imageCount(*doc), kept ? 1 : 0);
        QVERIFY(doc->toPlainText().contains(QStringLiteral("before")));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("after")));
    }

    void oneLayoutPerTurnAndQuoteBars()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A live TextEdit is made because its textDocument property supplies the
        // QQuickTextDocument that setTarget takes.
        component.setData("import QtQuick\nTextEdit { width: 300; textFormat: TextEdit.RichText }", QUrl());
        std::unique_ptr<QObject> edit(component.create());
        QVERIFY2(edit, qPrintable(component.errorString()));
        auto *target = edit->property("textDocument").value<QQuickTextDocument *>();
        QVERIFY(target);
        MarkdownDocument doc;
        // The spy is connected before the target is set, so a render set off by attaching would be
        // counted as well.
        QSignalSpy rendered(&doc, &MarkdownDocument::rendered);
        doc.setTarget(target);
        // The event loop does not run between these fifty calls, so only the last text, with 49 in
        // it, may reach the layout.
        for (int i = 0; i < 50; ++i)
            doc.setMarkdown(QStringLiteral("text %1\n\n> quote one\n> still quoted\n\nafter").arg(i));
        QVERIFY(rendered.wait());
        QCOMPARE(rendered.count(), 1);
        QCOMPARE(doc.renderCount(), 1);
        QVERIFY(target->textDocument()->toPlainText().startsWith(QStringLiteral("text 49")));
        // The two quoted lines form one quote and so give one bar. The macro keeps the event loop
        // running while it retries, so the bars may come later than the rendered signal.
        QTRY_COMPARE(doc.quoteBars().size(), 1);
        const QVariantMap bar = doc.quoteBars().first().toMap();
        QVERIFY(bar.value("height").toReal() > 10);
        // A paragraph stands above the quote, so its bar cannot start at the top of the document.
        QVERIFY(bar.value("y").toReal() > 0);
    }
};

// The TextEdit and the font layout need a GUI application, which the guiless main would not
// create.
QTEST_MAIN(TestMarkdownDocument)
#include "tst_markdown_document.moc"
