import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// A modal dialog whose back requests (Escape, the back action, a tap on the dim barrier) pass
// the 600 ms guard; its own buttons close it directly. Put the body inside; put the buttons in
// `buttons` and call close() from them.
Popup {
    id: root
    property string title
    default property alias content: body.data
    property alias buttons: buttonRow.data
    property real maximumWidth: 560
    readonly property alias guard: guard
    // A back request that passed the guard; the dialog then closes.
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

    // The content is shown anew on each opening; a later rebuild keeps the time it opened.
    onAboutToShow: guard.restart()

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
            id: barrier
            objectName: "dialogBarrier"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            MouseArea {
                anchors.fill: parent
                onClicked: root.requestBack()
            }
        }
        Rectangle {
            id: card
            objectName: "dialogCard"
            anchors.centerIn: parent
            width: Math.min(root.maximumWidth, parent.width - 48)
            height: Math.min(column.implicitHeight + 48, parent.height - 48)
            radius: 24
            color: AppTheme.surfaceContainerHigh
            MouseArea { anchors.fill: parent } // taps on the card are not taps on the barrier
            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 24
                spacing: 16
                Label {
                    visible: root.title !== ""
                    Layout.fillWidth: true
                    text: root.title
                    font.pixelSize: 22
                    wrapMode: Text.Wrap
                    color: AppTheme.onSurface
                }
                ColumnLayout {
                    id: body
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 8
                }
                RowLayout {
                    id: buttonRow
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    visible: children.length > 0
                }
            }
        }
    }
}
