#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "platform/lyrics/lyric_style.h"

namespace orv {

class Preferences;

// Six preferences say how the lyric views of both players look (PrefKey::activeStyleFontSize,
// activeStyleHeight, textStyleFontSize, translationStyleFontSize, contentAlignment and
// lineTextAlign). One set of values serves messages and hymns, the player screens and the
// fullscreen lyric pages alike.

// Reading rules. A number that is absent, not a number or not finite ("nan", "inf") takes the
// fallback; any finite number is used as it stands, without a range check.
double parseStyleNumber(const std::optional<QString> &text, double fallback);
// Absent counts as the first value; a text that is none of the known ones gives the last value.
LyricStyle::LineTextAlign parseLineTextAlign(const std::optional<QString> &text);
LyricStyle::ContentAlignment parseContentAlignment(const std::optional<QString> &text);

// Writing rules: the shortest decimal text with at least one decimal place ("19.0", "1.5"), and
// the alignments as type word, point and name ("TextAlign.center", "CrossAxisAlignment.end").
QString formatStyleNumber(double value);
QString lineTextAlignText(LyricStyle::LineTextAlign align);
QString contentAlignmentText(LyricStyle::ContentAlignment align);

// The sizes, line height and alignments from the store, put onto `base`; colours stay as they are.
LyricStyle readLyricStyleSettings(const Preferences &prefs, LyricStyle base = {});

// The colours a lyric view draws with, all taken from the theme's on-primary-container colour.
// Derived on demand from the stored values; never stored.
LyricStyle colorLyricStyle(LyricStyle style, const QColor &onPrimaryContainer);
// The on-primary-container colour of the application's light and dark schemes.
QColor defaultOnPrimaryContainer(bool dark);

// What a lyric view shows: the stored values coloured for the brightness.
LyricStyle loadLyricStyle(const Preferences &prefs, bool dark);

} // namespace orv
