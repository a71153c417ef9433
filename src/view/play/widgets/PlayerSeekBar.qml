import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The seek bar of the Playing tabs: position, buffered part and total, with time labels under it.
ColumnLayout {
    id: bar
    property real positionMs: 0
    property real bufferedMs: 0
    property real totalMs: 0
    property string positionText
    property string totalText
    signal seekRequested(real ms)
    spacing: 0

    Slider {
        id: slider
        objectName: "seekBar"
        Layout.fillWidth: true
        padding: 0
        from: 0
        to: Math.max(bar.totalMs, 1)
        value: Math.min(bar.positionMs, to)
        onMoved: bar.seekRequested(Math.round(value))
        background: Item {
            implicitHeight: 12
            readonly property color base: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.24)
            Rectangle {
                y: (parent.height - 3) / 2
                width: parent.width; height: 3; radius: 1.5
                color: parent.base
            }
            Rectangle {
                objectName: "bufferedBar"
                y: (parent.height - 3) / 2
                width: bar.totalMs > 0 ? Math.min(1, bar.bufferedMs / bar.totalMs) * parent.width : 0
                height: 3; radius: 1.5
                color: parent.base
            }
            Rectangle {
                y: (parent.height - 3) / 2
                width: slider.visualPosition * parent.width
                height: 3; radius: 1.5
                color: "#2196F3"
            }
        }
        handle: Rectangle {
            x: slider.visualPosition * slider.availableWidth - width / 2
            y: (slider.height - height) / 2
            width: 10; height: 10; radius: 5
            color: AppTheme.primary
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Label { objectName: "positionLabel"; text: bar.positionText; font.pixelSize: 16; color: AppTheme.onSurface }
        Item { Layout.fillWidth: true }
        Label { objectName: "totalLabel"; text: bar.totalText; font.pixelSize: 16; color: AppTheme.onSurface }
    }
}
