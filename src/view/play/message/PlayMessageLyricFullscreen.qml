import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The message transcript over the whole window, which is in full screen while the page lives.
Page {
    id: page

    readonly property alias pageState: lyricState

    PlayMessageLyricFullscreenState {
        id: lyricState
        window: page.Window.window
        dark: page.Material.theme === Material.Dark
        // A property named like a handler: the engine binds it, as it exists; Qt 6.4's lint takes a handler.
        onPrimaryContainer: AppTheme.onPrimaryContainer // qmllint disable unqualified
        fontFamily: AppTheme.fontFamily
    }
    LyricFullscreenPage {
        anchors.fill: parent
        pageState: lyricState
    }
}
