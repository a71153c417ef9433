#pragma once

#include <QPointer>
#include <QWindow>
#include <memory>

#include "platform/system/fullscreen.h"
#include "platform/lyrics/lyric_style.h"
#include "view/play/widgets/lyric_page_state.h"

namespace orv {

// The fullscreen lyric pages: their own style read from the saved lyric settings (never written
// back), steps of the active line's size, and, where the page asks for it, the window in full
// screen for as long as the page exists, however it is closed.
class LyricFullscreenState : public orv::LyricPageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the lyric pages")
    Q_PROPERTY(orv::LyricStyle lyricStyle READ lyricStyle NOTIFY lyricStyleChanged)
    Q_PROPERTY(double activeFontSize READ activeFontSize NOTIFY activeFontSizeChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(
        QColor onPrimaryContainer READ onPrimaryContainer WRITE setOnPrimaryContainer NOTIFY onPrimaryContainerChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)

public:
    static constexpr double kSmallestStep = 15;
    static constexpr double kLargestStep = 45;

    ~LyricFullscreenState() override;

    LyricStyle lyricStyle() const;
    double activeFontSize() const { return m_activeFontSize; }
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    // The theme's colour for the lines; unset: the scheme's default for dark or light.
    QColor onPrimaryContainer() const { return m_onPrimaryContainer; }
    void setOnPrimaryContainer(const QColor &c);
    QString fontFamily() const { return m_fontFamily; }
    // The app's font family. "system" (or empty) changes nothing: the lines keep the view's
    // default, or the family set earlier in the page's life.
    void setFontFamily(const QString &family);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool fullScreen() const { return m_fullscreen != nullptr; }

    // Plus and minus: one step while the size is inside 15..45; never saved.
    Q_INVOKABLE void increaseFont();
    Q_INVOKABLE void decreaseFont();
    // The exit button: the window goes back before the page closes.
    Q_INVOKABLE void leaveFullScreen();

signals:
    void lyricStyleChanged();
    void activeFontSizeChanged();
    void darkChanged();
    void onPrimaryContainerChanged();
    void fontFamilyChanged();
    void windowChanged();
    void fullScreenChanged();

protected:
    LyricFullscreenState(Behaviour behaviour, bool takesWindow, QObject *parent);
    void loadSettings();

private:
    // One step of the active size inside the bounds; the lines redraw even at a bound.
    void stepFont(double step);

    bool m_takesWindow;
    LyricStyle m_settings;
    double m_activeFontSize = 18;
    bool m_dark = false;
    QColor m_onPrimaryContainer;
    QString m_fontFamily;
    QString m_appliedFamily;
    QPointer<QWindow> m_window;
    std::unique_ptr<FullscreenHolder> m_fullscreen;
};

} // namespace orv
