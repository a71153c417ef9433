import QtQuick
import QtQuick.Controls
import Orvella

// The lyric tab of the hymn player, with the translation beneath each line.
Item {
    id: root

    property lyricStyle lyricStyle
    readonly property alias pageState: lyricState

    PlayHymnLyricState { id: lyricState }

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
        onClicked: Router.push("/fullscreenHymnLrc")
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
