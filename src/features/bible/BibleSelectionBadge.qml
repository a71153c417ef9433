import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The badge at the selected line while the lyric is dragged: the line's start and a play mark.
Item {
    id: root
    required property LyricController controller

    BiblePalette { id: bp; isDark: root.Material.theme === Material.Dark }

    height: 200
    y: controller.anchorY - height / 2

    Item {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        Rectangle {
            id: badge
            objectName: "bibleSelectionBadge"
            // Pressed from the tree as by a tap: it plays from the picked line, whose start it tells.
            Accessible.role: Accessible.Button
            Accessible.name: S.controlPlay + " " + root.controller.selectedTimeText
            Accessible.onPressAction: root.controller.playSelection()
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: row.implicitWidth + 10
            height: row.implicitHeight + 4
            radius: 2
            color: Qt.rgba(0x21 / 255, 0x96 / 255, 0xF3 / 255, 0.3)
            Canvas {
                width: 8; height: badge.height
                anchors.right: badge.left
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.fillStyle = Qt.rgba(0x21 / 255, 0x96 / 255, 0xF3 / 255, 0.3)
                    ctx.beginPath()
                    ctx.moveTo(0, height / 2); ctx.lineTo(8, 1); ctx.lineTo(8, height - 1)
                    ctx.closePath(); ctx.fill()
                }
            }
            Row {
                id: row
                x: 2; y: 2
                spacing: 2
                AppIcon { name: "play_arrow"; color: bp.gold; size: 20 }
                Label { textFormat: Text.PlainText; text: root.controller.selectedTimeText; color: bp.gold; font.pixelSize: 12 }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.controller.playSelection()
            }
        }
    }
}
