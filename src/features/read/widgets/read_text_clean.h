#pragma once

#include <QString>

namespace orv {

// How the reading sheets and search cards show a paragraph's text: every run of two or more
// line breaks with only white space between them becomes one blank, a single line break stays;
// line breaks at the very start and end go, then blanks at both ends.
QString collapseBlankLines(const QString &text);

} // namespace orv
