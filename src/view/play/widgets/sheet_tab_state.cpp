#include "view/play/widgets/sheet_tab_state.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "platform/notify.h"

namespace orv {

namespace {
const QString kPlaceholder = QStringLiteral("To be edited, welcome to join us");

bool allowedImage(const QString &name)
{
    const QUrl url(name);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
} // namespace

SheetTabState::SheetTabState(QObject *parent) : QObject(parent)
{
    connect(this, &SheetTabState::sheetTextChanged, this, &SheetTabState::showPlaceholderChanged);
    // The hub from the service registry, as every listening surface uses it.
    if (!getIt().isRegistered<PageManager>())
        return;
    m_hub = &getIt().get<PageManager>();
    connect(m_hub, &PageManager::currentSongChanged, this, &SheetTabState::readItem);
    readItem();
}

bool SheetTabState::showPlaceholder() const
{
    return m_text.isEmpty() || m_text == kPlaceholder;
}

QString SheetTabState::placeholder() const
{
    return kPlaceholder;
}

void SheetTabState::setFontSize(double v)
{
    if (std::isfinite(v) && v > 0 && assignNotify(this, m_fontSize, v, &SheetTabState::fontSizeChanged))
        rebuild();
}

void SheetTabState::setLineHeight(double v)
{
    if (std::isfinite(v) && v > 0 && assignNotify(this, m_lineHeight, v, &SheetTabState::lineHeightChanged))
        rebuild();
}

void SheetTabState::readItem()
{
    const auto &item = m_hub->currentSongItem();
    if (item && assignNotify(this, m_text, item->extras.value(ItemKey::hymnPic).toString(),
                             &SheetTabState::sheetTextChanged))
        rebuild();
}

void SheetTabState::rebuild()
{
    assignNotify(this, m_html, showPlaceholder() ? QString() : markdownToHtml(m_text, m_fontSize, m_lineHeight),
                 &SheetTabState::htmlChanged);
}

QString SheetTabState::markdownToHtml(const QString &markdown, double fontSize, double lineHeight)
{
    QTextDocument doc;
    QFont font = doc.defaultFont();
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
        bf.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        c.setBlockFormat(bf);
    }
    return doc.toHtml();
}

} // namespace orv
