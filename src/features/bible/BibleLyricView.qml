import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// A chapter's verses as a synchronized lyric following playback, with the fullscreen switch
// and the selection badge that plays from the selected line.
Item {
    id: root

    property string lrcText
    property real fontSize: 18
    // The start of the chapter's last timed verse as lrcText carries it (-1: none): the lyric
    // follows the position no further, so that verse stays lit to the end and the untimed
    // verses after it never take its light.
    property real heldMs: -1
    property bool isFullscreen: false
    // What a tap on a line does; null: seek there and play.
    property var lineTapAction: null
    signal exitRequested()

    // currentSong is the playing item's map of keys, which a lint of types cannot know.
    readonly property bool bibleCurrent: PageManager.currentSong.category === "bible" // qmllint disable type
    readonly property color onSurface: Material.foreground

    BiblePalette { id: bp; isDark: root.Material.theme === Material.Dark }
    // Sets the position on the next turn, once the new text is in.
    function lyricPosition(ms: real): real {
        return root.heldMs >= 0 ? Math.min(ms, root.heldMs) : ms
    }
    Timer { id: syncPosition; interval: 0; onTriggered: controller.position = root.lyricPosition(PageManager.progress.current) }

    LyricController {
        id: controller
        onLineTapped: ms => {
            if (root.lineTapAction)
                root.lineTapAction(ms)
            else {
                PageManager.seek(ms)
                PageManager.play()
            }
        }
        onSelectionPlayRequested: (ms, anchorY) => {
            PageManager.seek(ms)
            PageManager.play()
        }
    }

    // An unchanged text is not loaded again, so a selection under way survives a rebuild.
    onLrcTextChanged: {
        if (controller.lyricText !== lrcText) {
            controller.loadLyric(lrcText)
            syncPosition.restart()
        }
    }
    Component.onCompleted: {
        if (lrcText.length > 0)
            controller.loadLyric(lrcText)
        syncPosition.restart()
    }
    Connections {
        target: PageManager
        function onProgressChanged() { controller.position = root.lyricPosition(PageManager.progress.current) }
    }

    Label {
        anchors.centerIn: parent
        visible: !root.bibleCurrent
        text: "God Bless You!"
    }

    LyricView {
        id: view
        objectName: "bibleLyricView"
        anchors.fill: parent
        visible: root.bibleCurrent
        controller: controller
        lyricStyle: bp.lyricStyle(root.fontSize, root.onSurface, AppTheme.onPrimaryContainer, AppTheme.fontFamily)
    }

    ToolButton {
        objectName: "bibleFullscreenButton"
        Accessible.name: root.isFullscreen ? S.controlExitFullscreen : S.controlFullscreen
        visible: root.bibleCurrent
        anchors { right: parent.right; rightMargin: 30; top: parent.top; topMargin: root.isFullscreen ? 70 : 10 }
        contentItem: AppIcon {
            name: root.isFullscreen ? "fullscreen_exit" : "fullscreen"
            outlined: true
            size: root.isFullscreen ? 40 : 28
            color: root.onSurface
        }
        onClicked: root.isFullscreen ? root.exitRequested() : Router.push("/fullscreenBibleLrc")
    }

    BibleSelectionBadge {
        visible: root.bibleCurrent && controller.selecting
        controller: controller
        width: parent.width
    }
}
