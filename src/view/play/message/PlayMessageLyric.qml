import QtQuick
import QtQuick.Controls
import Orvella

// The transcript tab of the message player.
Item {
    id: root

    property lyricStyle lyricStyle
    readonly property alias pageState: lyricState

    PlayMessageLyricState { id: lyricState }

    LyricView {
        id: backdrop
        anchors.fill: parent
        controller: lyricState.controller
        lyricStyle: root.lyricStyle
    }
    ToolButton {
        objectName: "fullscreenButton"
        Accessible.name: S.controlFullscreen
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 30
        contentItem: AppIcon { name: "fullscreen"; size: 35 }
        onClicked: Router.push("/fullscreenMessageLrc")
    }
    LyricSelectedProgressSelf {
        anchors.fill: parent
        controller: lyricState.controller
    }
    MiniPlayer {
        blurSource: backdrop
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        openOnTap: false
        heroTag: "lrc"
    }
}
