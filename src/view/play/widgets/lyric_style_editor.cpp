#include "view/play/widgets/lyric_style_editor.h"

#include <array>
#include <cmath>

#include "platform/preferences.h"
#include "view/play/widgets/lyric_style_settings.h"

namespace orv {

namespace {
constexpr std::array<double, 3> kHeights{1.0, 1.5, 2.0};

bool validSize(double size)
{
    return std::isfinite(size) && size >= 12 && size <= 36;
}
} // namespace

LyricStyleEditor::LyricStyleEditor(QObject *parent) : QObject(parent) {}

void LyricStyleEditor::setWithTranslation(bool v)
{
    if (m_withTranslation == v)
        return;
    m_withTranslation = v;
    emit withTranslationChanged();
}

int LyricStyleEditor::heightIndex() const
{
    for (size_t i = 0; i < kHeights.size(); ++i) {
        if (m_style.activeLineHeight == kHeights[i])
            return int(i);
    }
    return -1;
}

QStringList LyricStyleEditor::heightItems() const
{
    return {QStringLiteral("1.0"), QStringLiteral("1.5"), QStringLiteral("2.0")};
}

QStringList LyricStyleEditor::lineAlignItems() const
{
    return {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
}

QStringList LyricStyleEditor::contentAlignItems() const
{
    return {QStringLiteral("Start"), QStringLiteral("Center"), QStringLiteral("End")};
}

void LyricStyleEditor::start(const LyricStyle &style)
{
    if (m_started)
        return;
    m_started = true;
    m_style = style;
    emit styleChanged();
}

void LyricStyleEditor::update(const LyricStyle &next)
{
    m_style = next;
    emit styleChanged();
    emit styleEdited(m_style);
}

void LyricStyleEditor::setActiveFontSize(double size)
{
    if (!validSize(size))
        return;
    size = std::round(size);
    LyricStyle next = m_style;
    next.activeFontSize = size;
    update(next);
    saveActiveStyleFontSize(Preferences::instance(), size);
}

void LyricStyleEditor::setTextFontSize(double size)
{
    if (!validSize(size))
        return;
    size = std::round(size);
    LyricStyle next = m_style;
    next.textFontSize = size;
    update(next);
    saveTextStyleFontSize(Preferences::instance(), size);
}

void LyricStyleEditor::setTranslationFontSize(double size)
{
    if (!validSize(size))
        return;
    size = std::round(size);
    LyricStyle next = m_style;
    next.translationFontSize = size;
    update(next);
    saveTranslationStyleFontSize(Preferences::instance(), size);
}

void LyricStyleEditor::chooseHeight(int index)
{
    if (index < 0 || index >= int(kHeights.size()))
        return;
    LyricStyle next = m_style;
    next.activeLineHeight = kHeights[size_t(index)];
    update(next);
    saveActiveStyleHeight(Preferences::instance(), next.activeLineHeight);
}

void LyricStyleEditor::chooseLineAlign(int index)
{
    if (index < 0 || index > 2)
        return;
    LyricStyle next = m_style;
    next.lineTextAlign = LyricStyle::LineTextAlign(index);
    update(next);
    saveLineTextAlign(Preferences::instance(), next.lineTextAlign);
}

void LyricStyleEditor::chooseContentAlign(int index)
{
    if (index < 0 || index > 2)
        return;
    LyricStyle next = m_style;
    next.contentAlignment = LyricStyle::ContentAlignment(index);
    update(next);
    saveContentAlignment(Preferences::instance(), next.contentAlignment);
}

} // namespace orv
