import QtQuick
import QtQuick.Controls

// One line of text that scrolls endlessly when it is wider than its box: 50 px a second, the end
// followed by one blank and the start again, then a pause of 3 s after each pass.
Item {
    id: root
    property string text
    property alias font: first.font
    property color color: first.palette.windowText
    property real pixelsPerSecond: 50
    property int pauseMs: 3000
    readonly property bool scrolling: first.implicitWidth > width && width > 0

    implicitHeight: first.implicitHeight
    clip: true

    Row {
        id: strip
        y: 0
        x: root.scrolling ? 0 : Math.max(0, (root.width - first.implicitWidth) / 2)
        spacing: 0
        Label { id: first; textFormat: Text.PlainText; text: root.text; color: root.color; maximumLineCount: 1 }
        Label { id: gap; visible: root.scrolling; text: " "; font: first.font }
        Label { visible: root.scrolling; textFormat: Text.PlainText; text: root.text; font: first.font; color: root.color }
    }

    readonly property real passWidth: first.implicitWidth + gap.implicitWidth

    SequentialAnimation {
        id: motion
        running: root.scrolling && root.visible
        loops: Animation.Infinite
        NumberAnimation {
            target: strip; property: "x"; from: 0; to: -root.passWidth
            duration: Math.max(1, root.passWidth / root.pixelsPerSecond * 1000)
        }
        PropertyAction { target: strip; property: "x"; value: 0 }
        PauseAnimation { duration: root.pauseMs }
        onRunningChanged: if (!running) strip.x = root.scrolling ? 0 : Math.max(0, (root.width - first.implicitWidth) / 2)
    }
    onTextChanged: if (motion.running) motion.restart()
}
