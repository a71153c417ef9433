#pragma once

class QQuickItem;

namespace orv::test {

// The distance from the top of a text item's first line to the top of its second, read from
// the laid-out text: a TextEdit's document layout, a Text's content height per line. -1 when
// the item shows fewer than two lines or is not a text item.
double linePitch(QQuickItem *text);

// How many lines the text item shows (a TextEdit's over all its blocks).
int lineCount(QQuickItem *text);

} // namespace orv::test
