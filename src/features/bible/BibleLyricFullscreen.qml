import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The playing chapter's lyric over the whole window.
Page {
    id: page
    objectName: "bibleLyricFullscreen"

    BibleLyricFullscreenState { id: fullscreenState }
    BiblePalette { id: bp; isDark: page.Material.theme === Material.Dark }

    Component.onCompleted: fullscreenState.open(page.Window.window)
    // However the page is left, the window comes back.
    Component.onDestruction: fullscreenState.leave()

    background: Rectangle { color: bp.pageBackground }

    function leave() {
        fullscreenState.leave()
        Router.pop()
    }
    // Escape and the back action leave the page as its exit button does.
    Shortcut {
        // StandardKey is the engine's key sequence enum; Qt 6.4's lint has no type info for it.
        sequences: [StandardKey.Cancel, StandardKey.Back, "Back"] // qmllint disable unqualified
        onActivated: page.leave()
    }

    Label {
        anchors.centerIn: parent
        visible: fullscreenState.errorText.length > 0
        text: fullscreenState.errorText
        textFormat: Text.PlainText
        color: "#F44336"
    }
    BibleLyricView {
        anchors.fill: parent
        visible: fullscreenState.errorText.length === 0 && fullscreenState.lrcText.length > 0
        lrcText: fullscreenState.lrcText
        heldMs: fullscreenState.lyricHeldMs
        fontSize: fullscreenState.fontSize
        isFullscreen: true
        onExitRequested: page.leave()
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: fullscreenState.errorText.length === 0 && fullscreenState.lrcText.length === 0
    }
}
