import QtQuick
import QtQuick.Layouts
import Orvella

// A modal bottom sheet; a tap above it is a guarded back request, and dragging its handle or
// header down past a third of its height closes it at once. Only that top band takes the drag:
// lists inside the sheet keep their own dragging and wheel scrolling.
GuardedPopup {
    id: root
    default property alias content: body.data
    property real sheetHeight: Math.min(body.implicitHeight + 40, height * 0.9)
    property real maximumWidth: 720
    // The sheet's look; the defaults are the app's standard sheet.
    property color sheetColor: AppTheme.surfaceContainerLow
    property real sheetRadius: 28
    property real bodyTopMargin: 28
    property real bodySideMargin: 16
    property real handleWidth: 32
    property real dragOffset: 0
    // The height of the band at the top that drags the sheet: the handle, and the sheet's
    // header when a sheet sets it to reach below its header row.
    property real dragAreaHeight: bodyTopMargin

    onAboutToShow: dragOffset = 0

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    layers: [
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
        },
        MouseArea {
            objectName: "sheetBarrier"
            // The shade's tap dismisses, as Escape and the back action do: no control of its own.
            Accessible.ignored: true
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: sheet.top }
            onClicked: root.requestBack()
        },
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
                width: root.handleWidth
                height: 4
                radius: 2
                color: AppTheme.onSurfaceVariant
                opacity: 0.4
            }
            Item {
                objectName: "sheetDragArea"
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: root.dragAreaHeight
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
    ]
}
