#include "view/play/widgets/sheet_document.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace orv {

namespace {

// Takes a background image that is not a web address out of a format; true when it did.
bool dropLocalBackground(QTextFormat &format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    if (SheetDocument::isWebAddress(format.stringProperty(QTextFormat::BackgroundImageUrl)))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    // A texture brush would be a loaded picture; this document loads none, but keep it plain.
    if (format.background().style() == Qt::TexturePattern)
        format.clearBackground();
    return true;
}

void cleanFrame(QTextFrame *frame)
{
    QTextFrameFormat ff = frame->frameFormat();
    if (dropLocalBackground(ff))
        frame->setFrameFormat(ff);
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // a spanned cell is visited once, at its origin
                QTextCharFormat cf = cell.format();
                if (dropLocalBackground(cf))
                    cell.setFormat(cf);
            }
        }
    }
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children)
        cleanFrame(child);
}

} // namespace

SheetDocument::SheetDocument(QObject *parent) : QTextDocument(parent)
{
    // loadResource() gives nothing; without a provider the document asks no one else either.
    setResourceProvider([](const QUrl &) { return QVariant(); });
}

QVariant SheetDocument::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

bool SheetDocument::isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString SheetDocument::markdownToHtml(const QString &markdown, double fontSize, double lineHeight,
                                      const QColor &linkColor)
{
    SheetDocument doc;
    QFont font = doc.defaultFont();
    font.setPixelSize(qMax(1, int(std::lround(fontSize))));
    doc.setDefaultFont(font);
    // A sheet comes from the catalog: HTML inside it is shown as the characters it is, so a
    // sheet can neither style the view nor make every client fetch the images it names. The
    // Markdown's own images (![](address)) are shown from their web addresses.
    doc.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                              | QTextDocument::MarkdownNoHTML));

    cleanFrame(doc.rootFrame());
    // Find what to change first and change it afterwards: a format set while the fragments are
    // walked splits or merges them under the walk. Unwanted images go from the back, so that
    // removing one does not move the others.
    struct Restyle
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Restyle> restyle;
    QList<QPair<int, QTextBlockFormat>> reblock;
    QList<QPair<int, int>> drop;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        if (dropLocalBackground(bf))
            reblock.append({b.position(), bf});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat() && !isWebAddress(cf.toImageFormat().name())) {
                drop.append({f.position(), f.length()});
                continue;
            }
            bool changed = dropLocalBackground(cf);
            // The Markdown reader paints links in the application palette's blue, the same on
            // every theme; a link takes the theme's colour instead.
            if (linkColor.isValid() && cf.isAnchor() && !cf.isImageFormat()) {
                cf.setForeground(linkColor);
                changed = true;
            }
            if (changed)
                restyle.append({f.position(), f.length(), cf});
        }
    }
    for (const auto &[position, format] : std::as_const(reblock)) {
        QTextCursor c(&doc);
        c.setPosition(position);
        c.setBlockFormat(format);
    }
    for (const Restyle &r : std::as_const(restyle)) {
        QTextCursor c(&doc);
        c.setPosition(r.position);
        c.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
        c.setCharFormat(r.format);
    }
    for (auto it = drop.crbegin(); it != drop.crend(); ++it) {
        QTextCursor c(&doc);
        c.setPosition(it->first);
        c.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }

    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0)
            continue;
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        // A multiple of the size in pixels: the proportional height multiplies the font's own
        // line spacing, which for a Chinese font is about 1.45 times the size.
        bf.setLineHeight(lineHeight * font.pixelSize(), QTextBlockFormat::FixedHeight);
        c.setBlockFormat(bf);
    }
    return doc.toHtml();
}

} // namespace orv
