/*
 * Keeps one sheet text and renders it from Markdown to HTML for the view. A new text, font size or
 * line height is stored and then passed through rebuild(), which renews the HTML and emits the one
 * signal shared by the changing properties. Rendering parses the Markdown into a temporary
 * document, removes images without a web address, sets the line spacing and exports the result.
 */
#include "view/play/widgets/sheet_tab_model.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

namespace orv {

namespace {
const QString kPlaceholder = QStringLiteral("To be edited, welcome to join us");

// A relative name such as "pic.png" has no scheme and is refused, as are file and data addresses.
bool allowedImage(const QString &name)
{
    const QUrl url(name);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
} // namespace

SheetTabModel::SheetTabModel(QObject *parent) : QObject(parent) {}

bool SheetTabModel::showPlaceholder() const
{
    // An item may carry the placeholder sentence as its own text; that counts as having no sheet.
    return m_text.isEmpty() || m_text == kPlaceholder;
}

QString SheetTabModel::placeholder() const
{
    return kPlaceholder;
}

void SheetTabModel::setFontSize(double v)
{
    // A refused value leaves the previous size in force, and an equal one avoids rendering again.
    if (!std::isfinite(v) || v <= 0 || m_fontSize == v)
        return;
    m_fontSize = v;
    rebuild();
}

void SheetTabModel::setLineHeight(double v)
{
    if (!std::isfinite(v) || v <= 0 || m_lineHeight == v)
        return;
    m_lineHeight = v;
    rebuild();
}

void SheetTabModel::setItem(bool hasItem, const QString &hymnPic)
{
    if (!hasItem)
        return;
    if (m_text == hymnPic)
        return;
    m_text = hymnPic;
    rebuild();
}

void SheetTabModel::rebuild()
{
    // The HTML is renewed before the signal, so handlers read text and HTML that belong together.
    m_html = showPlaceholder() ? QString() : markdownToHtml(m_text, m_fontSize, m_lineHeight);
    emit changed();
}

QString SheetTabModel::markdownToHtml(const QString &markdown, double fontSize, double lineHeight)
{
    QTextDocument doc;
    QFont font = doc.defaultFont();
    // QFont needs a pixel size above zero, so 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, int(std::lround(fontSize))));
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    // Find the images first, then take the unwanted ones out from the back, so that removing
    // one does not move the others.
    QList<QPair<int, int>> drop;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            if (!allowedImage(f.charFormat().toImageFormat().name()))
                drop.append({f.position(), f.length()});
        }
    }
    // With images at 5 and 9, removing the one at 9 first leaves position 5 valid.
    for (auto it = drop.crbegin(); it != drop.crend(); ++it) {
        QTextCursor c(&doc);
        c.setPosition(it->first);
        c.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }

    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Headings keep the spacing the Markdown reader gave them.
        if (b.blockFormat().headingLevel() > 0)
            continue;
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        // Proportional height is a percentage, so 1.5 becomes 150.
        bf.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        c.setBlockFormat(bf);
    }
    return doc.toHtml();
}

} // namespace orv
