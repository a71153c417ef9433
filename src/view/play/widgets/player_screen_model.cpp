/*
 * Supplies a player screen with its tabs and with a lyric style built from stored settings and
 * theme inputs. The stored part lives in m_stored, which loadSettings() and applyEditedStyle()
 * replace; the colours are worked out anew in lyricStyle() at each call. Theme setters and style
 * changes share styleChanged, and setters stay silent when the value is the same.
 */
#include "view/play/widgets/player_screen_model.h"

#include "generated/l10n.h"
#include "platform/preferences.h"
#include "view/play/widgets/lyric_style_settings.h"

namespace orv {

PlayerScreenModel::PlayerScreenModel(QObject *parent) : QObject(parent)
{
    connect(this, &PlayerScreenModel::kindChanged, this, &PlayerScreenModel::tabLabelsChanged);
    // The labels are translated at each read, so a language switch only has to announce them.
    connect(&S::of(), &S::languageChanged, this, &PlayerScreenModel::tabLabelsChanged);
    loadSettings();
}

void PlayerScreenModel::setKind(Kind k)
{
    if (m_kind == k)
        return;
    m_kind = k;
    emit kindChanged();
}

QStringList PlayerScreenModel::tabKeys() const
{
    if (m_kind == Kind::Hymn)
        return {QStringLiteral("Playing"), QStringLiteral("Lyrics"), QStringLiteral("Sheet")};
    return {QStringLiteral("Playing"), QStringLiteral("AudioBook"), QStringLiteral("Browse")};
}

QStringList PlayerScreenModel::tabLabels() const
{
    QStringList out;
    // Keeps the order of tabKeys(), so a label and its key share the same index.
    for (const QString &key : tabKeys())
        out << S::of().text(key);
    return out;
}

void PlayerScreenModel::setDark(bool v)
{
    if (m_dark == v)
        return;
    m_dark = v;
    emit styleChanged();
}

void PlayerScreenModel::setOnPrimaryContainer(const QColor &c)
{
    if (m_onPrimaryContainer == c)
        return;
    m_onPrimaryContainer = c;
    emit styleChanged();
}

void PlayerScreenModel::setFontFamily(const QString &f)
{
    if (m_fontFamily == f)
        return;
    m_fontFamily = f;
    emit styleChanged();
}

LyricStyle PlayerScreenModel::lyricStyle() const
{
    // An invalid colour means the theme has set none, and the default then depends on m_dark.
    const QColor base = m_onPrimaryContainer.isValid() ? m_onPrimaryContainer
                                                       : defaultOnPrimaryContainer(m_dark);
    LyricStyle s = colorLyricStyle(m_stored, base);
    // "system" leaves the view's own family.
    s.fontFamily = m_fontFamily == QLatin1String("system") ? QString() : m_fontFamily;
    return s;
}

void PlayerScreenModel::loadSettings()
{
    const LyricStyle next = readLyricStyleSettings(Preferences::instance(), m_stored);
    if (next == m_stored)
        return;
    m_stored = next;
    emit styleChanged();
}

void PlayerScreenModel::applyEditedStyle(const LyricStyle &style)
{
    // Starts from the stored style and takes over six fields, so the colours in the edited style,
    // which were derived for drawing, do not get into m_stored.
    LyricStyle next = m_stored;
    next.activeFontSize = style.activeFontSize;
    next.activeLineHeight = style.activeLineHeight;
    next.textFontSize = style.textFontSize;
    next.translationFontSize = style.translationFontSize;
    next.lineTextAlign = style.lineTextAlign;
    next.contentAlignment = style.contentAlignment;
    if (next == m_stored)
        return;
    m_stored = next;
    emit styleChanged();
}

} // namespace orv
