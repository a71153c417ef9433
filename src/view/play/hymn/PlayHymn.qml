import QtQuick
import Orvella

// The hymn player screen ("/play-hymn").
PlayerScreen {
    id: screen
    objectName: "playHymn"
    kind: PlayerScreenState.Hymn
    lyricTabFile: "src/view/play/hymn/PlayHymnLyric.qml"
    playingTab: Component { PlayHymnPlaying {} }
    browseTab: Component {
        PlayHymnBrowse {
            lyricStyle: screen.screenState.lyricStyle
            activeFontSize: screen.screenState.activeFontSize
            activeLineHeight: screen.screenState.activeLineHeight
        }
    }
    editStyle: Component { PlayHymnEditStyle {} }
}
