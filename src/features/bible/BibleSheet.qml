import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// A bottom sheet of the audio Bible. A back request (Escape, a tap beside the sheet) within
// 600 ms of opening is ignored, so the tap that opened it cannot close it again.
Popup {
    id: sheet
    property real heightShare: 0.6
    property double openedAt: 0

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    x: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height * heightShare : 0
    y: parent ? parent.height - height : 0
    padding: 0
    onOpened: openedAt = Date.now()

    function requestBack() {
        if (Date.now() - openedAt > 600)
            close()
    }

    Overlay.modal: Rectangle {
        color: "#66000000"
        MouseArea { anchors.fill: parent; onClicked: sheet.requestBack() }
    }
    Shortcut { sequence: "Esc"; enabled: sheet.opened; onActivated: sheet.requestBack() }
}
