/*
 * Keeps a player screen's tab kind, theme inputs and stored lyric style, and derives the tab lists
 * and the drawn style from them on demand. The constructor chains signals so that a change of an
 * input also announces what is derived from it. Both loadSettings() and applyEditedStyle() end in
 * storeStyle(), the one place that replaces m_stored.
 */
#include "view/play/widgets/player_screen_state.h"

#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "view/play/widgets/lyric_style_settings.h"

namespace orv {

PlayerScreenState::PlayerScreenState(QObject *parent) : QObject(parent)
{
    // Keys and labels have no storage of their own, so without these relays a binding to them
    // would keep the old kind's tabs.
    connect(this, &PlayerScreenState::kindChanged, this, &PlayerScreenState::tabKeysChanged);
    connect(this, &PlayerScreenState::kindChanged, this, &PlayerScreenState::tabLabelsChanged);
    // The drawn style follows the theme's inputs.
    for (auto input : {&PlayerScreenState::darkChanged, &PlayerScreenState::onPrimaryContainerChanged,
                       &PlayerScreenState::fontFamilyChanged})
        connect(this, input, this, &PlayerScreenState::lyricStyleChanged);
    connect(&S::of(), &S::languageChanged, this, &PlayerScreenState::tabLabelsChanged);
    loadSettings();
}

void PlayerScreenState::setKind(Kind k)
{
    assignNotify(this, m_kind, k, &PlayerScreenState::kindChanged);
}

QStringList PlayerScreenState::tabKeys() const
{
    // The keys are fixed identifiers, independent of the interface language; tabLabels() looks up
    // their texts.
    if (m_kind == Kind::Hymn)
        return {QStringLiteral("Playing"), QStringLiteral("Lyrics"), QStringLiteral("Sheet")};
    return {QStringLiteral("Playing"), QStringLiteral("AudioBook"), QStringLiteral("Browse")};
}

QStringList PlayerScreenState::tabLabels() const
{
    QStringList out;
    for (const QString &key : tabKeys())
        out << S::of().text(key);
    return out;
}

void PlayerScreenState::setDark(bool v)
{
    assignNotify(this, m_dark, v, &PlayerScreenState::darkChanged);
}

void PlayerScreenState::setOnPrimaryContainer(const QColor &c)
{
    assignNotify(this, m_onPrimaryContainer, c, &PlayerScreenState::onPrimaryContainerChanged);
}

void PlayerScreenState::setFontFamily(const QString &f)
{
    assignNotify(this, m_fontFamily, f, &PlayerScreenState::fontFamilyChanged);
}

LyricStyle PlayerScreenState::lyricStyle() const
{
    // A valid theme colour wins over m_dark, which only picks the fallback.
    const QColor base = m_onPrimaryContainer.isValid() ? m_onPrimaryContainer : defaultOnPrimaryContainer(m_dark);
    LyricStyle s = colorLyricStyle(m_stored, base);
    // "system" leaves the view's own family.
    s.fontFamily = m_fontFamily == QLatin1String("system") ? QString() : m_fontFamily;
    return s;
}

void PlayerScreenState::loadSettings()
{
    storeStyle(readLyricStyleSettings(Preferences::instance(), m_stored));
}

void PlayerScreenState::applyEditedStyle(const LyricStyle &style)
{
    // Copying m_stored first keeps whatever is not listed below, the colours among it, at its
    // stored value.
    LyricStyle next = m_stored;
    next.activeFontSize = style.activeFontSize;
    next.activeLineHeight = style.activeLineHeight;
    next.textFontSize = style.textFontSize;
    next.translationFontSize = style.translationFontSize;
    next.lineTextAlign = style.lineTextAlign;
    next.contentAlignment = style.contentAlignment;
    storeStyle(next);
}

void PlayerScreenState::storeStyle(const LyricStyle &next)
{
    // The copy must be taken before assignNotify overwrites m_stored, or the comparisons below
    // would find no difference. If only the font size goes from 20 to 24, activeFontSizeChanged
    // follows and activeLineHeightChanged does not.
    const LyricStyle before = m_stored;
    if (!assignNotify(this, m_stored, next, &PlayerScreenState::lyricStyleChanged))
        return;
    if (before.activeFontSize != m_stored.activeFontSize)
        emit activeFontSizeChanged();
    if (before.activeLineHeight != m_stored.activeLineHeight)
        emit activeLineHeightChanged();
}

} // namespace orv
