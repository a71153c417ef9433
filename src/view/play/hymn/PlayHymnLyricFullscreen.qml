import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The hymn lyric and its translation over the whole page.
Page {
    id: page

    readonly property alias pageState: lyricState

    PlayHymnLyricFullscreenState {
        id: lyricState
        dark: page.Material.theme === Material.Dark
        onPrimaryContainer: AppTheme.onPrimaryContainer
        fontFamily: AppTheme.fontFamily
    }
    LyricFullscreenPage {
        anchors.fill: parent
        pageState: lyricState
    }
}
