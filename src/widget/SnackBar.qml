import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// A short notice floating near the bottom of a page. Plain: the toolkit's dark bar, the text
// alone, for `duration` ms unless show() is told how long. The outcome of something the user
// just did is told louder: green with a check mark, or red with a warning mark, for two seconds.
Rectangle {
    id: snack

    enum Kind { Plain, Success, Failure }

    property int kind: SnackBar.Plain
    property int duration: 4000
    property real bottomMargin: 32
    // A page whose notices follow its theme (settings) gives its own plain colours.
    property color plainColor: "#323232"
    property color textColor: "white"
    readonly property alias text: label.text

    function show(message, ms) {
        open(message, SnackBar.Plain, ms > 0 ? ms : snack.duration)
    }
    function showSuccess(message) {
        open(message, SnackBar.Success, 2000)
    }
    function showFailure(message) {
        open(message, SnackBar.Failure, 2000)
    }
    function open(message, newKind, ms) {
        label.text = message
        snack.kind = newKind
        timer.interval = ms
        visible = true
        timer.restart()
    }

    // Read out as soon as it shows: screen readers announce an alert's name unasked.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    visible: false
    z: 100
    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: snack.bottomMargin }
    width: Math.min(parent.width - 32, row.implicitWidth + 32)
    height: row.implicitHeight + 24
    radius: 8
    color: kind === SnackBar.Success ? "#43a047" : kind === SnackBar.Failure ? "#d32f2f" : plainColor

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8
        AppIcon {
            visible: snack.kind !== SnackBar.Plain
            name: snack.kind === SnackBar.Success ? "check_circle" : "error_outline"
            size: 18
            color: "white"
        }
        Label {
            id: label
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: snack.kind === SnackBar.Plain ? snack.textColor : "white"
        }
    }
    Timer {
        id: timer
        onTriggered: snack.visible = false
    }
}
