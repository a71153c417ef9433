/*
 * Follows the hub's current item, keeps its sheet text and holds the HTML made from it. Changes of
 * text, font size, line height or link colour all lead to rebuild(), which hands the rendering to
 * SheetDocument. Each property has its own signal, so a new link colour does not announce the text
 * again.
 */
#include "view/play/widgets/sheet_tab_state.h"

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "platform/views/notify.h"
#include "view/play/widgets/sheet_document.h"

namespace orv {

namespace {
const QString kPlaceholder = QStringLiteral("To be edited, welcome to join us");
} // namespace

SheetTabState::SheetTabState(QObject *parent) : QObject(parent)
{
    // showPlaceholder is derived from the text alone, so it is announced along with it.
    connect(this, &SheetTabState::sheetTextChanged, this, &SheetTabState::showPlaceholderChanged);
    // The hub from the service registry, as every listening surface uses it.
    if (!getIt().isRegistered<PageManager>())
        return;
    m_hub = &getIt().get<PageManager>();
    connect(m_hub, &PageManager::currentSongChanged, this, &SheetTabState::readItem);
    // The signal reports only later changes; an item that is already current is picked up here.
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
    // The range tests stand before the assignment, so a refused value is neither stored nor
    // announced.
    if (std::isfinite(v) && v > 0 && assignNotify(this, m_fontSize, v, &SheetTabState::fontSizeChanged))
        rebuild();
}

void SheetTabState::setLineHeight(double v)
{
    if (std::isfinite(v) && v > 0 && assignNotify(this, m_lineHeight, v, &SheetTabState::lineHeightChanged))
        rebuild();
}

void SheetTabState::setLinkColor(const QColor &c)
{
    // Unlike the sizes, an invalid value is accepted here, since it means that links keep the
    // reader's colour.
    if (assignNotify(this, m_linkColor, c, &SheetTabState::linkColorChanged))
        rebuild();
}

void SheetTabState::readItem()
{
    const auto &item = m_hub->currentSongItem();
    // The item is tested first, as there may be none. An item without a sheet gives an empty text,
    // which replaces the last sheet and brings up the placeholder.
    if (item
        && assignNotify(this, m_text, item->extras.value(ItemKey::hymnPic).toString(),
                        &SheetTabState::sheetTextChanged))
        rebuild();
}

void SheetTabState::rebuild()
{
    // While the placeholder shows, the HTML is empty and no Markdown is parsed.
    assignNotify(this, m_html,
                 showPlaceholder() ? QString() : markdownToHtml(m_text, m_fontSize, m_lineHeight, m_linkColor),
                 &SheetTabState::htmlChanged);
}

QString SheetTabState::markdownToHtml(const QString &markdown, double fontSize, double lineHeight,
                                      const QColor &linkColor)
{
    return SheetDocument::markdownToHtml(markdown, fontSize, lineHeight, linkColor);
}

} // namespace orv
