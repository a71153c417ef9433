import QtQuick
import Orvella

// The hymn player screen ("/play-hymn").
PlayerScreen {
    id: screen
    objectName: "playHymn"
    kind: PlayerScreenModel.Hymn
    lyricTabFile: "src/view/play/hymn/PlayHymnLyric.qml"
    playingTab: Component { PlayHymnPlaying {} }
    browseTab: Component {
        PlayHymnBrowse {
            lyricStyle: screen.model.lyricStyle
            activeFontSize: screen.model.activeFontSize
            activeLineHeight: screen.model.activeLineHeight
        }
    }
    editStyle: Component { PlayHymnEditStyle {} }
}
