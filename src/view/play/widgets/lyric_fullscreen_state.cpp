#include "view/play/widgets/lyric_fullscreen_state.h"

#include "platform/preferences.h"
#include "view/play/widgets/lyric_style_settings.h"

namespace orv {

LyricFullscreenState::LyricFullscreenState(Behaviour behaviour, bool takesWindow, QObject *parent)
    : LyricPageState(behaviour, parent), m_takesWindow(takesWindow)
{
    // Until the settings are read: centred lines at the default sizes.
    m_settings.lineTextAlign = LyricStyle::LineTextAlign::Center;
    m_settings.contentAlignment = LyricStyle::ContentAlignment::Center;
}

LyricFullscreenState::~LyricFullscreenState() = default;

void LyricFullscreenState::loadSettings()
{
    m_settings = readLyricStyleSettings(Preferences::instance(), m_settings);
    m_activeFontSize = m_settings.activeFontSize;
    emit lyricStyleChanged();
}

LyricStyle LyricFullscreenState::lyricStyle() const
{
    LyricStyle s = m_settings;
    s.activeFontSize = m_activeFontSize;
    const QColor c = m_onPrimaryContainer.isValid() ? m_onPrimaryContainer : defaultOnPrimaryContainer(m_dark);
    QColor faint = c;
    faint.setAlphaF(0.4f);
    QColor selected = c;
    selected.setAlphaF(0.7f);
    s.activeColor = c;
    s.textColor = faint;
    s.selectedColor = selected;
    if (!m_appliedFamily.isEmpty())
        s.fontFamily = m_appliedFamily;
    return s;
}

void LyricFullscreenState::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit lyricStyleChanged();
}

void LyricFullscreenState::setFontFamily(const QString &family)
{
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    if (!family.isEmpty() && family != QLatin1String("system"))
        m_appliedFamily = family;
    emit lyricStyleChanged();
}

void LyricFullscreenState::setOnPrimaryContainer(const QColor &c)
{
    if (c == m_onPrimaryContainer)
        return;
    m_onPrimaryContainer = c;
    emit lyricStyleChanged();
}

void LyricFullscreenState::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    if (m_takesWindow) {
        m_fullscreen.reset(); // the old window goes back first
        if (window)
            m_fullscreen = std::make_unique<FullscreenHolder>(window);
    }
    emit windowChanged();
}

void LyricFullscreenState::increaseFont()
{
    if (m_activeFontSize < kLargestStep)
        m_activeFontSize += 1;
    emit lyricStyleChanged();
}

void LyricFullscreenState::decreaseFont()
{
    if (m_activeFontSize > kSmallestStep)
        m_activeFontSize -= 1;
    emit lyricStyleChanged();
}

void LyricFullscreenState::leaveFullScreen()
{
    if (!m_fullscreen)
        return;
    m_fullscreen.reset();
    emit windowChanged();
}

} // namespace orv
