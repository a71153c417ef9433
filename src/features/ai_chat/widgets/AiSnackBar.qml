import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// A short notice floating above the bottom of the page: plain, or coloured with an icon.
Rectangle {
    id: snack
    objectName: "aiSnack"
    property alias text: label.text
    property string icon
    property int duration: 2000

    // show(text) plain for 4 s; show(text, colour, icon) for 2 s.
    function show(text, colour, iconName) {
        label.text = text
        snack.icon = iconName || ""
        snack.color = colour || "#323232"
        timer.interval = colour ? snack.duration : 4000
        visible = true
        timer.restart()
    }

    visible: false
    // Drawn in the window's overlay, above any sheet or dialog open over the page: a notice
    // raised by a sheet (a refused save) would otherwise sit behind the sheet that raised it.
    parent: Overlay.overlay
    z: 100
    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 88 }
    width: Math.min(parent.width - 32, row.implicitWidth + 32)
    height: row.implicitHeight + 24
    radius: 8
    color: "#323232"

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8
        AppIcon {
            visible: snack.icon !== ""
            name: snack.icon
            size: 18
            color: "white"
        }
        Label {
            id: label
            objectName: "aiSnackText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
        }
    }
    Timer {
        id: timer
        onTriggered: snack.visible = false
    }
}
