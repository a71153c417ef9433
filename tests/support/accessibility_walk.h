#pragma once

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace orv::test {

// What a screen reader misses on the window as it is shown now, found by walking Qt's own
// accessibility tree (QAccessible) next to the items the window draws:
// - unnamed: a shown control (button, field, tab, slider, …) without a name, or an item that takes
//   taps while nothing in the tree above it can be pressed;
// - missingTexts: a shown text that neither its own node nor the node holding it tells;
// - oddNames: a name holding characters that are not text (private-use icon glyphs, format
//   characters, pad and no-break spaces).
// Each entry names the item and what it holds.
struct AccessibilityFindings
{
    QStringList unnamed;
    QStringList missingTexts;
    QStringList oddNames;
    bool clean() const { return unnamed.isEmpty() && missingTexts.isEmpty() && oddNames.isEmpty(); }
    QString summary() const;
};

AccessibilityFindings walkAccessibility(QQuickWindow *window);

// Whether a name holds a character that is not text (see above).
bool hasNonTextCharacter(const QString &name);

// For the programs that walk the tree: the tree exists only while an assistive technology
// listens, on Linux the AT-SPI bus. Without a session bus this runs the program again inside
// dbus-run-session and does not return. Call first thing in main, before ensureXDisplay.
void ensureAccessibilityBus(int argc, char **argv);
// Asks the session bus for the AT-SPI bus and waits until Qt's bridge reports accessibility
// active; call after the application object exists and before any window is built (an item
// built while accessibility is off stays out of the tree). False when it did not come up.
bool startAccessibility(int timeoutMs = 15000);

} // namespace orv::test
