/*
 * Works out the colours and font families that QML binds to, from the configuration's theme mode
 * and font name and from the platform palette. A change in any of these, or the bundled fonts
 * finishing their load, leads to apply(), which settles the font first and the brightness second.
 * A brightness change moves one number, m_t, and each colour getter blends its light and dark
 * value by that number when it is read. One colorsChanged() signal therefore refreshes all colour
 * bindings together.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include "app/color_scheme.h"

class QQmlEngine;
class QJSEngine;

namespace orv {

class AppConfigCubit;

// The theme of the whole application, in one place: the colour roles of the scheme in force
// (blended over 200 ms when the brightness changes), the font family and the icon fonts.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY fontFamilyChanged)
    // The family text is drawn in: the chosen one, or the application's own for "system". An
    // item given an empty family does not fall back to it (a rich-text TextEdit drew serif).
    Q_PROPERTY(QString textFamily READ textFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    // The same icons drawn as outlines, for the places that ask for the outlined variant.
    Q_PROPERTY(QString outlinedIconFontFamily READ outlinedIconFontFamily CONSTANT)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY colorsChanged)
public:
    // Keeps a reference to `config`, which must outlive the theme. The constructor ends with
    // apply(false), so a dark start shows dark at once instead of fading from light.
    explicit AppTheme(AppConfigCubit &config, QObject *parent = nullptr);

    // Made on the first call and never deleted, so references to it hold for the rest of the
    // process.
    static AppTheme &instance();
    // The QML engine calls this to get the singleton. It hands out the shared instance() marked as
    // owned by C++; without the mark an engine would delete, at its own end, an object that C++
    // still uses.
    static AppTheme *create(QQmlEngine *, QJSEngine *);

    // The brightness aimed at, not the one on the screen: it flips when a blend begins, while the
    // colours still move.
    bool dark() const { return m_dark; }
    bool animating() const { return m_anim.state() == QAbstractAnimation::Running; }
    // The family the text uses; empty for "system" (the platform's default font).
    QString fontFamily() const;
    QString textFamily() const;
    QString iconFontFamily() const { return m_iconFamily; }
    QString outlinedIconFontFamily() const { return m_outlinedIconFamily; }

    // The getters name their role by a pointer to member and store nothing. A new role needs a
    // ColorScheme field, a row in its colour table, a getter here and a property notified by
    // colorsChanged().
    QColor primary() const { return mix(&ColorScheme::primary); }
    QColor onPrimary() const { return mix(&ColorScheme::onPrimary); }
    QColor primaryContainer() const { return mix(&ColorScheme::primaryContainer); }
    QColor onPrimaryContainer() const { return mix(&ColorScheme::onPrimaryContainer); }
    QColor secondary() const { return mix(&ColorScheme::secondary); }
    QColor onSecondary() const { return mix(&ColorScheme::onSecondary); }
    QColor secondaryContainer() const { return mix(&ColorScheme::secondaryContainer); }
    QColor onSecondaryContainer() const { return mix(&ColorScheme::onSecondaryContainer); }
    QColor tertiary() const { return mix(&ColorScheme::tertiary); }
    QColor onTertiary() const { return mix(&ColorScheme::onTertiary); }
    QColor tertiaryContainer() const { return mix(&ColorScheme::tertiaryContainer); }
    QColor onTertiaryContainer() const { return mix(&ColorScheme::onTertiaryContainer); }
    QColor error() const { return mix(&ColorScheme::error); }
    QColor onError() const { return mix(&ColorScheme::onError); }
    QColor errorContainer() const { return mix(&ColorScheme::errorContainer); }
    QColor onErrorContainer() const { return mix(&ColorScheme::onErrorContainer); }
    QColor surface() const { return mix(&ColorScheme::surface); }
    QColor onSurface() const { return mix(&ColorScheme::onSurface); }
    QColor surfaceContainerLowest() const { return mix(&ColorScheme::surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return mix(&ColorScheme::surfaceContainerLow); }
    QColor surfaceContainer() const { return mix(&ColorScheme::surfaceContainer); }
    QColor surfaceContainerHigh() const { return mix(&ColorScheme::surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return mix(&ColorScheme::surfaceContainerHighest); }
    QColor onSurfaceVariant() const { return mix(&ColorScheme::onSurfaceVariant); }
    QColor outline() const { return mix(&ColorScheme::outline); }
    QColor outlineVariant() const { return mix(&ColorScheme::outlineVariant); }
    QColor inverseSurface() const { return mix(&ColorScheme::inverseSurface); }
    QColor onInverseSurface() const { return mix(&ColorScheme::onInverseSurface); }
    QColor inversePrimary() const { return mix(&ColorScheme::inversePrimary); }
    QColor surfaceTint() const { return mix(&ColorScheme::surfaceTint); }
    QColor shadow() const { return mix(&ColorScheme::shadow); }
    QColor scrim() const { return mix(&ColorScheme::scrim); }

    // The family that serves one of the configured names.
    Q_INVOKABLE static QString familyFor(const QString &configured);
    // Dark means that the palette's window colour is less light than its text: 30 under 220 is
    // dark, and equal values count as light. apply() asks only when the mode is ThemeMode::System.
    static bool systemIsDark();

signals:
    // Sent before m_t moves, so a handler that reads a colour here still gets the old one.
    void darkChanged();
    void animatingChanged();
    // Sent at every step of a blend, so a handler runs many times within the 200 ms and should be
    // cheap.
    void colorsChanged();
    void fontFamilyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Blends each channel, alpha included, in a straight line between the two schemes, and returns
    // the exact scheme colour at either end. For `surface`, red is 252 in light and 8 in dark, so
    // m_t = 0.25 gives 252 - 61 = 191.
    QColor mix(QColor ColorScheme::*role) const;
    // Returns early when the brightness stays the same, so a font change alone starts no blend. An
    // animated change starts from the present m_t: going back to light at 0.6 runs from 0.6 to 0
    // without a jump.
    void apply(bool animate);

    AppConfigCubit &m_config;
    // Has to agree with the initial m_t of 0, since apply() leaves m_t alone when the wanted
    // brightness equals m_dark.
    bool m_dark = false;
    double m_t = 0; // 0 light .. 1 dark
    // Empty also while a bundled family is chosen but not yet read; loaded() then runs apply()
    // again, which fills it.
    QString m_font;
    // Both icon families are set in the constructor and not changed later, which is what lets
    // their properties be CONSTANT.
    QString m_iconFamily;
    QString m_outlinedIconFamily;
    QVariantAnimation m_anim;
};

} // namespace orv
