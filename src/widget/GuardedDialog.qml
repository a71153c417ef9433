import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// A modal dialog card over a dim barrier; a tap on the barrier is a guarded back request. Put
// the body inside; put the buttons in `buttons` and call close() from them.
GuardedPopup {
    id: root
    property string title
    default property alias content: body.data
    property alias buttons: buttonRow.data
    property real maximumWidth: 560

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    layers: [
        Rectangle {
            id: barrier
            objectName: "dialogBarrier"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            MouseArea {
                anchors.fill: parent
                onClicked: root.requestBack()
            }
        },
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
                    textFormat: Text.PlainText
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
    ]
}
