import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// Over a lyric view while a line is being picked: the line's start time, a rule and a play
// icon on a band at the selection anchor. The icon ends the selection; the controller hands the
// picked line to the owner's play action a moment later.
Item {
    id: root

    required property LyricController controller
    property color lineColor: AppTheme.secondary

    Item {
        id: band
        objectName: "selectionBand"
        visible: root.controller.selecting
        x: 12
        width: Math.max(0, root.width - 24)
        height: 200
        y: root.controller.anchorY - height / 2

        Label {
            objectName: "selectionTime"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.selectedTimeText
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: root.lineColor
        }
        Rectangle {
            x: 70
            width: Math.max(0, band.width - 70 - 50)
            height: 1
            anchors.verticalCenter: parent.verticalCenter
            color: root.lineColor
        }
        AppIcon {
            id: playIcon
            objectName: "selectionPlay"
            Accessible.role: Accessible.Button
            Accessible.name: S.controlPlay
            Accessible.onPressAction: root.controller.playSelection()
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "play_arrow"
            size: 24
            color: root.lineColor
            TapHandler {
                onTapped: root.controller.playSelection()
            }
        }
    }
}
