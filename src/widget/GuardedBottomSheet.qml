import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// A modal bottom sheet whose back requests (Escape, the back action, a tap above it) pass the
// 600 ms guard; dragging it down past a third of its height closes it at once.
Popup {
    id: root
    default property alias content: body.data
    property real sheetHeight: Math.min(body.implicitHeight + 40, height * 0.9)
    property real maximumWidth: 720
    // The sheet's look; the defaults are the app's standard sheet.
    property color sheetColor: AppTheme.surfaceContainerLow
    property real sheetRadius: 28
    property real bodyTopMargin: 28
    property real bodySideMargin: 16
    readonly property alias guard: guard
    property real dragOffset: 0
    signal backAccepted()

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    ModalPopGuard { id: guard }

    onAboutToShow: {
        dragOffset = 0
        guard.restart()
    }

    function requestBack() {
        if (!guard.allowsBack())
            return false
        backAccepted()
        close()
        return true
    }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    contentItem: Item {
        Shortcut {
            sequences: [StandardKey.Cancel, StandardKey.Back, "Back"]
            enabled: root.opened
            onActivated: root.requestBack()
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
        }
        MouseArea {
            objectName: "sheetBarrier"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: sheet.top }
            onClicked: root.requestBack()
        }
        Rectangle {
            id: sheet
            objectName: "sheet"
            width: Math.min(root.maximumWidth, parent.width)
            height: root.sheetHeight + radius
            x: (parent.width - width) / 2
            y: parent.height - root.sheetHeight + root.dragOffset
            radius: root.sheetRadius
            color: root.sheetColor

            Rectangle {
                objectName: "sheetHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                width: 32
                height: 4
                radius: 2
                color: AppTheme.onSurfaceVariant
                opacity: 0.4
            }
            DragHandler {
                id: drag
                target: null
                xAxis.enabled: false
                onTranslationChanged: root.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (root.dragOffset > root.sheetHeight / 3)
                        root.close()
                    else
                        root.dragOffset = 0
                }
            }
            ColumnLayout {
                id: body
                anchors { left: parent.left; right: parent.right; top: parent.top }
                anchors.topMargin: root.bodyTopMargin
                anchors.leftMargin: root.bodySideMargin
                anchors.rightMargin: root.bodySideMargin
                spacing: 8
            }
        }
    }
}
