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
        anchors.fill: parent
        controller: lyricState.controller
        lyricStyle: root.lyricStyle
    }
    ToolButton {
        objectName: "fullscreenButton"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 30
        text: "\u26F6"
        font.pixelSize: 35
        onClicked: Router.push("/fullscreenHymnLrc")
    }
    LyricSelectedProgressSelf {
        anchors.fill: parent
        controller: lyricState.controller
    }
}
