/*
 * Builds the style of the fullscreen lyric lines from saved settings, the theme's colour and font,
 * and a size the user can step. The style is put together on each read, so whatever feeds it has
 * to end in lyricStyleChanged for the view to redraw. Derived constructors load the settings
 * before they start the page's loading. Where the page takes the window, a holder object stands
 * for full screen, and dropping it gives the window back.
 */
#include "view/play/widgets/lyric_fullscreen_state.h"

#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "view/play/widgets/lyric_style_settings.h"

namespace orv {

LyricFullscreenState::LyricFullscreenState(Behaviour behaviour, bool takesWindow, QObject *parent)
    : LyricPageState(behaviour, parent), m_takesWindow(takesWindow)
{
    for (auto input : {&LyricFullscreenState::activeFontSizeChanged, &LyricFullscreenState::darkChanged,
                       &LyricFullscreenState::onPrimaryContainerChanged})
        connect(this, input, this, &LyricFullscreenState::lyricStyleChanged);
    // Until the settings are read: centred lines at the default sizes.
    m_settings.lineTextAlign = LyricStyle::LineTextAlign::Center;
    m_settings.contentAlignment = LyricStyle::ContentAlignment::Center;
}

LyricFullscreenState::~LyricFullscreenState() = default;

void LyricFullscreenState::loadSettings()
{
    m_settings = readLyricStyleSettings(Preferences::instance(), m_settings);
    // A changed size already reaches lyricStyleChanged through the constructor's connection. With
    // an equal size the other settings may still differ, so the signal is sent by hand.
    if (!assignNotify(this, m_activeFontSize, m_settings.activeFontSize, &LyricFullscreenState::activeFontSizeChanged))
        emit lyricStyleChanged();
}

LyricStyle LyricFullscreenState::lyricStyle() const
{
    LyricStyle s = m_settings;
    s.activeFontSize = m_activeFontSize;
    // The active line and its translation take this colour as it is; other lines get its alpha
    // replaced by 0.4, selected ones by 0.7.
    const QColor c = m_onPrimaryContainer.isValid() ? m_onPrimaryContainer : defaultOnPrimaryContainer(m_dark);
    QColor faint = c;
    faint.setAlphaF(0.4f);
    QColor selected = c;
    selected.setAlphaF(0.7f);
    s.activeColor = c;
    s.activeTranslationColor = c;
    s.textColor = faint;
    s.selectedColor = selected;
    if (!m_appliedFamily.isEmpty())
        s.fontFamily = m_appliedFamily;
    return s;
}

void LyricFullscreenState::setDark(bool dark)
{
    assignNotify(this, m_dark, dark, &LyricFullscreenState::darkChanged);
}

void LyricFullscreenState::setFontFamily(const QString &family)
{
    if (!assignNotify(this, m_fontFamily, family, &LyricFullscreenState::fontFamilyChanged))
        return;
    // Only a real family name is remembered for the lines: after "Serif", a switch to "system"
    // changes the property but the lines stay in Serif.
    if (!family.isEmpty() && family != QLatin1String("system"))
        m_appliedFamily = family;
    emit lyricStyleChanged();
}

void LyricFullscreenState::setOnPrimaryContainer(const QColor &c)
{
    assignNotify(this, m_onPrimaryContainer, c, &LyricFullscreenState::onPrimaryContainerChanged);
}

void LyricFullscreenState::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    // Taken before the holder is swapped, so going from one window straight to another does not
    // signal a full screen change.
    const bool wasFullScreen = fullScreen();
    if (m_takesWindow) {
        m_fullscreen.reset(); // the old window goes back first
        if (window)
            m_fullscreen = std::make_unique<FullscreenHolder>(window);
    }
    emit windowChanged();
    if (wasFullScreen != fullScreen())
        emit fullScreenChanged();
}

void LyricFullscreenState::stepFont(double step)
{
    const double next = m_activeFontSize + step;
    // The bound is tested on the size before the step: 45 stays, 44.5 still goes to 45.5, and a
    // saved 50 can step down but not up.
    const bool inside = step > 0 ? m_activeFontSize < kLargestStep : m_activeFontSize > kSmallestStep;
    if (!inside || !assignNotify(this, m_activeFontSize, next, &LyricFullscreenState::activeFontSizeChanged))
        emit lyricStyleChanged();
}

void LyricFullscreenState::increaseFont()
{
    stepFont(1);
}

void LyricFullscreenState::decreaseFont()
{
    stepFont(-1);
}

void LyricFullscreenState::leaveFullScreen()
{
    if (!m_fullscreen)
        return;
    // The window pointer stays set, so setting the same window again returns early and does not
    // bring full screen back.
    m_fullscreen.reset();
    emit fullScreenChanged();
}

} // namespace orv
