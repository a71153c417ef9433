/*
 * Keeps a working copy of a lyric style and turns each edit into three steps: replace the copy,
 * announce it, store one preference as text. The public setters check their input, copy the
 * current style, change one field and hand the result to update(). There setStyle() fires the
 * signals of the values that moved, styleEdited passes the style on, and the changed key is
 * written. start() goes through setStyle() alone, so taking the initial style neither writes a
 * preference nor emits styleEdited.
 */
#include "view/play/widgets/lyric_style_editor.h"

#include <array>
#include <cmath>

#include "common/pref_keys.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "view/play/widgets/lyric_style_settings.h"

namespace orv {

namespace {
// The order is shared with heightItems(): an index into one is an index into the other. All three
// values are exact in binary, which is what lets heightIndex() compare with ==.
constexpr std::array<double, 3> kHeights{1.0, 1.5, 2.0};

bool validSize(double size)
{
    // The range is tested before setSize() rounds, so 11.8 is refused although it would round to
    // 12. As both ends are whole numbers, rounding cannot carry an accepted size out of the range.
    return std::isfinite(size) && size >= 12 && size <= 36;
}
} // namespace

LyricStyleEditor::LyricStyleEditor(QObject *parent) : QObject(parent) {}

void LyricStyleEditor::setWithTranslation(bool v)
{
    assignNotify(this, m_withTranslation, v, &LyricStyleEditor::withTranslationChanged);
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
    // No method clears m_started, so the assignment changes something once and later calls leave
    // here with the edited style intact.
    if (!assignNotify(this, m_started, true, &LyricStyleEditor::startedChanged))
        return;
    setStyle(style);
}

void LyricStyleEditor::setStyle(const LyricStyle &next)
{
    const LyricStyle before = m_style;
    // heightIndex() is computed from m_style, so the old index has to be taken before the
    // assignment below.
    const int heightBefore = heightIndex();
    m_style = next;
    // The whole style is in place before the first signal, so a handler that reads several values
    // sees them all from the same style.
    emit styleChanged();
    if (before.activeFontSize != next.activeFontSize)
        emit activeFontSizeChanged();
    if (before.textFontSize != next.textFontSize)
        emit textFontSizeChanged();
    if (before.translationFontSize != next.translationFontSize)
        emit translationFontSizeChanged();
    // Indices are compared rather than heights: going from 1.2 to 1.3 gives -1 both times and
    // stays silent here, while 1.2 to 1.5 goes from -1 to 1 and is announced.
    if (heightBefore != heightIndex())
        emit heightIndexChanged();
    if (before.lineTextAlign != next.lineTextAlign)
        emit lineAlignIndexChanged();
    if (before.contentAlignment != next.contentAlignment)
        emit contentAlignIndexChanged();
}

void LyricStyleEditor::update(const LyricStyle &next, const QString &key, const QString &text)
{
    setStyle(next);
    emit styleEdited(m_style);
    // Shown first, stored after: the open screen does not wait for the write.
    Preferences::instance().setString(key, text);
}

void LyricStyleEditor::setSize(double LyricStyle::*field, const QString &key, double size)
{
    if (!validSize(size))
        return;
    LyricStyle next = m_style;
    // Halves round away from zero: 18.4 is kept as 18 and stored as "18.0", 18.5 becomes 19 and is
    // stored as "19.0".
    next.*field = std::round(size);
    update(next, key, formatStyleNumber(next.*field));
}

void LyricStyleEditor::setActiveFontSize(double size)
{
    setSize(&LyricStyle::activeFontSize, PrefKey::activeStyleFontSize, size);
}

void LyricStyleEditor::setTextFontSize(double size)
{
    setSize(&LyricStyle::textFontSize, PrefKey::textStyleFontSize, size);
}

void LyricStyleEditor::setTranslationFontSize(double size)
{
    setSize(&LyricStyle::translationFontSize, PrefKey::translationStyleFontSize, size);
}

void LyricStyleEditor::chooseHeight(int index)
{
    if (index < 0 || index >= int(kHeights.size()))
        return;
    LyricStyle next = m_style;
    next.activeLineHeight = kHeights[size_t(index)];
    update(next, PrefKey::activeStyleHeight, formatStyleNumber(next.activeLineHeight));
}

void LyricStyleEditor::chooseLineAlign(int index)
{
    if (index < 0 || index > 2)
        return;
    LyricStyle next = m_style;
    // The cast relies on the enum counting Left, Center, Right from 0, in the order of
    // lineAlignItems(); the check above keeps other numbers out.
    next.lineTextAlign = LyricStyle::LineTextAlign(index);
    update(next, PrefKey::lineTextAlign, lineTextAlignText(next.lineTextAlign));
}

void LyricStyleEditor::chooseContentAlign(int index)
{
    if (index < 0 || index > 2)
        return;
    LyricStyle next = m_style;
    // The same reliance on order as for the line alignment, here with contentAlignItems(): Start,
    // Center, End.
    next.contentAlignment = LyricStyle::ContentAlignment(index);
    update(next, PrefKey::contentAlignment, contentAlignmentText(next.contentAlignment));
}

} // namespace orv
