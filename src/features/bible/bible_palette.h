/*
 * Serves a fixed table of colours, each with a dark and a light value, and builds a lyric style
 * from colours the caller passes in. One flag, m_dark, is the only state: the static functions
 * take the theme as an argument and hold the values, and the getters without arguments call them
 * with that flag. Changing the flag through setIsDark sends the change signal of each colour
 * property, so QML bindings read the getters again. No colour is cached, so a getter cannot lag
 * behind the flag.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "platform/lyrics/lyric_style.h"
#include "platform/views/notify.h"

namespace orv {

// The colours the Bible screens share (the audio Bible, its sheets and lyric badge, the Bible
// reader), for a dark or a light theme. QML: BiblePalette { isDark: ... }.
class BiblePalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isDark READ isDark WRITE setIsDark NOTIFY isDarkChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY inkChanged)
    Q_PROPERTY(QColor gold READ gold NOTIFY goldChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY pageBackgroundChanged)
    Q_PROPERTY(QColor card READ card NOTIFY cardChanged)
    Q_PROPERTY(QColor verseText READ verseText NOTIFY verseTextChanged)
    Q_PROPERTY(QColor verseNumber READ verseNumber NOTIFY verseNumberChanged)
    Q_PROPERTY(QColor highlightBg READ highlightBg NOTIFY highlightBgChanged)
    // The sheets' own colours (the picker and the options).
    Q_PROPERTY(QColor muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY dividerChanged)
    Q_PROPERTY(QColor bookPane READ bookPane NOTIFY bookPaneChanged)
    Q_PROPERTY(QColor bookName READ bookName NOTIFY bookNameChanged)
    Q_PROPERTY(QColor selectedBookRow READ selectedBookRow NOTIFY selectedBookRowChanged)
    Q_PROPERTY(QColor cellFill READ cellFill NOTIFY cellFillChanged)
    Q_PROPERTY(QColor cellBorder READ cellBorder NOTIFY cellBorderChanged)
public:
    explicit BiblePalette(QObject *parent = nullptr) : QObject(parent) {}

    bool isDark() const { return m_dark; }
    void setIsDark(bool dark)
    {
        // When assignNotify reports no change, the colour signals are skipped, so setting the same
        // theme again does not re-evaluate the colour bindings. They must follow this call,
        // because their handlers read back through getters that depend on m_dark.
        if (!assignNotify(this, m_dark, dark, &BiblePalette::isDarkChanged))
            return;
        // Every colour has its own light and dark value, so each one moved.
        emit inkChanged();
        emit goldChanged();
        emit pageBackgroundChanged();
        emit cardChanged();
        emit verseTextChanged();
        emit verseNumberChanged();
        emit highlightBgChanged();
        emit mutedChanged();
        emit dividerChanged();
        emit bookPaneChanged();
        emit bookNameChanged();
        emit selectedBookRowChanged();
        emit cellFillChanged();
        // A colour property added to this class needs its own emit in this list, otherwise
        // bindings to it keep the old theme's value.
        emit cellBorderChanged();
    }

    // The values are 0xAARRGGBB, so the leading FF makes the colour opaque; 0xFFB6C8BB is red 182,
    // green 200, blue 187.
    static QColor ink(bool dark) { return QColor::fromRgba(dark ? 0xFFB6C8BB : 0xFF2C3E35); }
    static QColor gold(bool dark) { return QColor::fromRgba(dark ? 0xFFD4B370 : 0xFFC5A059); }
    static QColor pageBackground(bool dark) { return QColor::fromRgba(dark ? 0xFF171B18 : 0xFFFAF8F5); }
    // Dark in both themes. The light value equals the light ink, so ink drawn on a card would
    // vanish there.
    static QColor card(bool dark) { return QColor::fromRgba(dark ? 0xFF26332B : 0xFF2C3E35); }
    static QColor verseText(bool dark) { return QColor::fromRgba(dark ? 0xFFD9D6CF : 0xFF333333); }
    static QColor verseNumber(bool dark) { return QColor::fromRgba(dark ? 0xFF8E9C92 : 0xFF9E9E9E); }
    static QColor highlightBg(bool dark)
    {
        QColor c = ink(dark);
        // The tint stays translucent so that what lies beneath shows through. In the light theme,
        // ink (44, 62, 53) at 0.08 over the page background (250, 248, 245) gives about (234, 233,
        // 230).
        c.setAlphaF(dark ? 0.16f : 0.08f);
        return c;
    }

    static QColor muted(bool dark) { return QColor::fromRgba(dark ? 0xFF8E9C92 : 0xFF808080); }
    static QColor divider(bool dark) { return QColor::fromRgba(dark ? 0xFF2A302C : 0xFFE0DACE); }
    static QColor bookPane(bool dark) { return QColor::fromRgba(dark ? 0xFF1D221F : 0xFFF2ECE1); }
    static QColor bookName(bool dark) { return QColor::fromRgba(dark ? 0xFFC4C1BA : 0xFF5A5A5A); }
    // The light value equals pageBackground, so a selected row there matches the page and stands
    // out from bookPane.
    static QColor selectedBookRow(bool dark) { return QColor::fromRgba(dark ? 0xFF222824 : 0xFFFAF8F5); }
    static QColor cellFill(bool dark) { return QColor::fromRgba(dark ? 0xFF222824 : 0xFFFFFFFF); }
    static QColor cellBorder(bool dark) { return QColor::fromRgba(dark ? 0xFF333A35 : 0xFFDCD6CD); }

    // These overloads back the properties; C++ callers without a palette object can use the static
    // ones with an explicit theme.
    QColor ink() const { return ink(m_dark); }
    QColor gold() const { return gold(m_dark); }
    QColor pageBackground() const { return pageBackground(m_dark); }
    QColor card() const { return card(m_dark); }
    QColor verseText() const { return verseText(m_dark); }
    QColor verseNumber() const { return verseNumber(m_dark); }
    QColor highlightBg() const { return highlightBg(m_dark); }
    QColor muted() const { return muted(m_dark); }
    QColor divider() const { return divider(m_dark); }
    QColor bookPane() const { return bookPane(m_dark); }
    QColor bookName() const { return bookName(m_dark); }
    QColor selectedBookRow() const { return selectedBookRow(m_dark); }
    QColor cellFill() const { return cellFill(m_dark); }
    QColor cellBorder() const { return cellBorder(m_dark); }

    // The look of a chapter's lyric: the current line at fontSize in the text colour, the
    // others 2 smaller at half strength, every line 1.8 high, aligned to the start, in the app's
    // font family ("system" or empty: the default), the selected line in `selected` at 0.7.
    Q_INVOKABLE orv::LyricStyle lyricStyle(double fontSize, const QColor &onSurface, const QColor &selected,
                                           const QString &fontFamily = {}) const
    {
        LyricStyle s;
        s.activeFontSize = fontSize;
        // A fontSize of 18 gives 16 here. Nothing is clamped, so the caller must pass a size above
        // 2.
        s.textFontSize = fontSize - 2;
        s.translationFontSize = fontSize - 2;
        s.activeLineHeight = 1.8;
        s.textLineHeight = 1.8;
        // The comparison is exact and case-sensitive; "System" would be taken as a family name.
        if (fontFamily != QLatin1String("system"))
            s.fontFamily = fontFamily;
        s.lineTextAlign = LyricStyle::LineTextAlign::Left;
        s.contentAlignment = LyricStyle::ContentAlignment::Start;
        s.activeColor = onSurface;
        // Works on a copy so that activeColor keeps the caller's alpha. setAlphaF replaces alpha
        // and does not multiply it: a colour passed at 0.8 ends at 0.5, not 0.4.
        QColor other = onSurface;
        other.setAlphaF(0.5f);
        s.textColor = other;
        QColor sel = selected;
        sel.setAlphaF(0.7f);
        s.selectedColor = sel;
        return s;
    }

signals:
    void isDarkChanged();
    void inkChanged();
    void goldChanged();
    void pageBackgroundChanged();
    void cardChanged();
    void verseTextChanged();
    void verseNumberChanged();
    void highlightBgChanged();
    void mutedChanged();
    void dividerChanged();
    void bookPaneChanged();
    void bookNameChanged();
    void selectedBookRowChanged();
    void cellFillChanged();
    void cellBorderChanged();

private:
    // Starts light, matching the getters' first values, so setting isDark to false on a new object
    // changes nothing.
    bool m_dark = false;
};

} // namespace orv
