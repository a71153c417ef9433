import QtQuick
import QtQuick.Controls

// A short notice floating near the bottom of a reading screen; `duration` in ms (the toolkit's
// usual four seconds unless told).
Rectangle {
    id: snack
    property int duration: 4000
    readonly property alias text: snackText.text
    function show(message, ms) {
        snackText.text = message
        snackTimer.interval = ms > 0 ? ms : snack.duration
        visible = true
        snackTimer.restart()
    }
    objectName: "readSnack"
    visible: false
    z: 100
    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 32 }
    width: Math.min(parent.width - 32, snackText.implicitWidth + 32)
    height: snackText.implicitHeight + 24
    radius: 8
    color: "#323232"
    Label {
        id: snackText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, snack.parent ? snack.parent.width - 64 : implicitWidth)
        wrapMode: Text.Wrap
        color: "white"
    }
    Timer { id: snackTimer; onTriggered: snack.visible = false }
}
