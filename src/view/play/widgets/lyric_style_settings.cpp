/*
 * Translates between the text kept in the preferences and the fields of a LyricStyle, in both
 * directions, and derives the colours. loadLyricStyle() chains the reading side:
 * readLyricStyleSettings() parses the six values, each with its own default, and colorLyricStyle()
 * then lays one base colour over them at three opacities. The format functions produce texts that
 * the parse functions read back to the same value, so the two sides have to change together.
 */
#include "view/play/widgets/lyric_style_settings.h"

#include <QLocale>
#include <cmath>

#include "common/pref_keys.h"
#include "platform/files/preferences.h"

namespace orv {

namespace {

// A stored number is text; a JSON number left there by hand is read too.
std::optional<QString> readText(const Preferences &prefs, const QString &key)
{
    // Text wins when both reads would succeed. Seventeen significant digits are enough for a
    // double to survive the trip through text and back unchanged in parseStyleNumber().
    if (auto s = prefs.getString(key))
        return s;
    if (auto d = prefs.getDouble(key))
        return QString::number(*d, 'g', 17);
    return std::nullopt;
}

} // namespace

double parseStyleNumber(const std::optional<QString> &text, double fallback)
{
    if (!text)
        return fallback;
    bool ok = false;
    // Surrounding blanks are dropped and the point is the decimal sign whatever the locale: " 19.5
    // " gives 19.5, "19,5" gives the fallback.
    const double v = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return fallback;
    return v;
}

LyricStyle::LineTextAlign parseLineTextAlign(const std::optional<QString> &text)
{
    // Only an absent value becomes left. A present but unknown one, say "TextAlign.justify",
    // passes both comparisons and ends as Right.
    const QString t = text.value_or(QStringLiteral("TextAlign.left"));
    if (t == QLatin1String("TextAlign.left"))
        return LyricStyle::LineTextAlign::Left;
    if (t == QLatin1String("TextAlign.center"))
        return LyricStyle::LineTextAlign::Center;
    return LyricStyle::LineTextAlign::Right;
}

LyricStyle::ContentAlignment parseContentAlignment(const std::optional<QString> &text)
{
    const QString t = text.value_or(QStringLiteral("CrossAxisAlignment.start"));
    if (t == QLatin1String("CrossAxisAlignment.start"))
        return LyricStyle::ContentAlignment::Start;
    if (t == QLatin1String("CrossAxisAlignment.center"))
        return LyricStyle::ContentAlignment::Center;
    return LyricStyle::ContentAlignment::End;
}

QString formatStyleNumber(double value)
{
    // The 'f' format keeps exponents out, and the shortest form adds no stray digits: 1.5 stays
    // "1.5", while 19 comes out as "19" and gets its ".0" below.
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')))
        s += QLatin1String(".0");
    return s;
}

QString lineTextAlignText(LyricStyle::LineTextAlign align)
{
    switch (align) {
    case LyricStyle::LineTextAlign::Left: return QStringLiteral("TextAlign.left");
    case LyricStyle::LineTextAlign::Center: return QStringLiteral("TextAlign.center");
    // Right leaves the switch for the return below, which also gives a value outside the enum a
    // text. Without a default label, compilers can warn when a new enumerator is not handled.
    case LyricStyle::LineTextAlign::Right: break;
    }
    return QStringLiteral("TextAlign.right");
}

QString contentAlignmentText(LyricStyle::ContentAlignment align)
{
    switch (align) {
    case LyricStyle::ContentAlignment::Start: return QStringLiteral("CrossAxisAlignment.start");
    case LyricStyle::ContentAlignment::Center: return QStringLiteral("CrossAxisAlignment.center");
    case LyricStyle::ContentAlignment::End: break;
    }
    return QStringLiteral("CrossAxisAlignment.end");
}

LyricStyle readLyricStyleSettings(const Preferences &prefs, LyricStyle base)
{
    using namespace PrefKey;
    // These six fields of base are overwritten even when their key is absent; the default then
    // comes from the literals here, not from base.
    base.activeFontSize = parseStyleNumber(readText(prefs, activeStyleFontSize), 18);
    base.activeLineHeight = parseStyleNumber(readText(prefs, activeStyleHeight), 1.5);
    base.textFontSize = parseStyleNumber(readText(prefs, textStyleFontSize), 18);
    base.translationFontSize = parseStyleNumber(readText(prefs, translationStyleFontSize), 18);
    // The alignments are read as text only, without the number fallback of readText().
    base.lineTextAlign = parseLineTextAlign(prefs.getString(lineTextAlign));
    base.contentAlignment = parseContentAlignment(prefs.getString(contentAlignment));
    return base;
}

LyricStyle colorLyricStyle(LyricStyle style, const QColor &onPrimaryContainer)
{
    QColor faint = onPrimaryContainer;
    // setAlphaF() replaces the alpha, so any transparency of the colour passed in has no effect on
    // the result.
    faint.setAlphaF(0.4f);
    QColor opaque = onPrimaryContainer;
    opaque.setAlphaF(1.0f);
    QColor selected = onPrimaryContainer;
    selected.setAlphaF(0.7f);
    style.selectedColor = selected;
    style.activeColor = opaque;
    // The main text and its translation share an opacity in each state: 0.4 at rest, 0.7 when
    // selected, 1.0 when active.
    style.textColor = faint;
    style.translationColor = faint;
    style.activeTranslationColor = opaque;
    style.selectedTranslationColor = selected;
    return style;
}

QColor defaultOnPrimaryContainer(bool dark)
{
    // The dark scheme takes the light tone and the light scheme the dark one, as this colour is
    // drawn on top of the background.
    return dark ? QColor(0xEA, 0xDD, 0xFF) : QColor(0x21, 0x00, 0x5D);
}

LyricStyle loadLyricStyle(const Preferences &prefs, bool dark)
{
    return colorLyricStyle(readLyricStyleSettings(prefs), defaultOnPrimaryContainer(dark));
}

} // namespace orv
