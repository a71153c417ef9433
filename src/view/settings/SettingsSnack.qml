import QtQuick
import QtQuick.Controls
import Orvella

// A short message at the bottom of a page for two seconds.
Rectangle {
    id: snack
    property alias text: snackText.text
    function show(t) {
        snackText.text = t
        visible = true
        snackTimer.restart()
    }
    visible: false
    z: 10
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 32, snackText.implicitWidth + 32)
    height: snackText.implicitHeight + 24
    radius: 4
    color: AppTheme.inverseSurface
    Label {
        id: snackText
        anchors.centerIn: parent
        width: parent.width - 32
        wrapMode: Text.Wrap
        color: AppTheme.onInverseSurface
    }
    Timer { id: snackTimer; interval: 2000; onTriggered: snack.visible = false }
}
