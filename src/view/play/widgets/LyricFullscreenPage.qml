import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The body of both fullscreen lyric pages: the lyric over the whole page, the exit button,
// the size steps and the selection band. The page gives its own state.
Item {
    id: root

    required property LyricFullscreenState pageState

    function leave() {
        root.pageState.leaveFullScreen()
        Router.pop()
    }
    // Escape and the back action leave the page as its exit button does.
    Shortcut {
        // StandardKey is the engine's key sequence enum; Qt 6.4's lint has no type info for it.
        sequences: [StandardKey.Cancel, StandardKey.Back, "Back"] // qmllint disable unqualified
        onActivated: root.leave()
    }

    LyricView {
        anchors.fill: parent
        controller: root.pageState.controller
        lyricStyle: root.pageState.lyricStyle
    }
    ToolButton {
        objectName: "exitButton"
        Accessible.name: S.controlExitFullscreen
        anchors.top: parent.top
        anchors.topMargin: 70
        anchors.right: parent.right
        anchors.rightMargin: 30
        contentItem: AppIcon { name: "fullscreen_exit"; size: 40 }
        onClicked: root.leave()
    }
    ToolButton {
        objectName: "smallerButton"
        Accessible.name: S.controlSmaller
        anchors.left: parent.left
        anchors.leftMargin: 30
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        contentItem: AppIcon { name: "remove_circle"; size: 30 }
        onClicked: root.pageState.decreaseFont()
    }
    ToolButton {
        objectName: "largerButton"
        Accessible.name: S.controlLarger
        anchors.right: parent.right
        anchors.rightMargin: 30
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        contentItem: AppIcon { name: "add_circle"; size: 30 }
        onClicked: root.pageState.increaseFont()
    }
    LyricSelectedProgressSelf {
        anchors.fill: parent
        controller: root.pageState.controller
    }
}
