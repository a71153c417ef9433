import QtQuick
import QtQuick.Controls

// A seek slider drawn as the players' progress bars are: a 3 high bar with rounded ends (base,
// buffered part, passed part) and a round thumb that shows a glow around it while it is held.
// The glow may reach beyond the bar's ends.
Slider {
    id: slider
    property real positionMs: 0
    property real bufferedMs: 0
    property real totalMs: 0
    property color baseColor: "#3DFFFFFF"
    property color bufferedColor: baseColor
    property color progressColor: "#C5A059"
    property color thumbColor: progressColor
    property real thumbRadius: 5
    property real glowRadius: 30
    property color glowColor: Qt.rgba(thumbColor.r, thumbColor.g, thumbColor.b, 80 / 255)
    signal seekRequested(real ms)

    padding: 0
    from: 0
    to: Math.max(totalMs, 1)
    onMoved: seekRequested(Math.round(value))
    // Follows playback except while the user holds it.
    Binding on value {
        value: Math.min(slider.positionMs, slider.to)
        when: !slider.pressed
        restoreMode: Binding.RestoreNone
    }

    background: Item {
        implicitHeight: slider.thumbRadius * 2 + 2
        Rectangle {
            y: (parent.height - 3) / 2
            width: parent.width; height: 3; radius: 1.5
            color: slider.baseColor
        }
        Rectangle {
            objectName: "bufferedBar"
            y: (parent.height - 3) / 2
            width: slider.totalMs > 0 ? Math.min(1, slider.bufferedMs / slider.totalMs) * parent.width : 0
            height: 3; radius: 1.5
            color: slider.bufferedColor
        }
        Rectangle {
            objectName: "progressBar"
            y: (parent.height - 3) / 2
            width: slider.visualPosition * parent.width
            height: 3; radius: 1.5
            color: slider.progressColor
        }
    }
    handle: Item {
        x: slider.visualPosition * slider.availableWidth - width / 2
        y: (slider.height - height) / 2
        width: slider.thumbRadius * 2
        height: width
        Rectangle {
            objectName: "thumbGlow"
            anchors.centerIn: parent
            width: slider.glowRadius * 2; height: width; radius: width / 2
            color: slider.glowColor
            visible: slider.pressed
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: slider.thumbColor
        }
    }
}
