import QtQuick
import QtQuick.Controls

// A tool button with a hover tip. A press puts the tip away until the pointer leaves, and a
// page the router has covered shows none: otherwise a button that opens a page or a menu
// leaves its tip standing over what it opened, since the pointer never moved off it.
ToolButton {
    id: button
    property string tip
    property bool tipDismissed: false
    ToolTip.text: tip
    // An icon-only button is known to assistive tools by its tip.
    Accessible.name: tip
    // As on the desktop: the tip waits for the pointer to rest, so a click never flashes it.
    ToolTip.delay: 600
    ToolTip.visible: tip !== "" && hovered && !tipDismissed && visible
    onHoveredChanged: if (!hovered) tipDismissed = false
    onPressed: tipDismissed = true
}
