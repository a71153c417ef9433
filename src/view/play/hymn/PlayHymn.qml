import QtQuick
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The hymn player screen ("/play-hymn").
PlayerScreen {
    id: screen
    objectName: "playHymn"
    kind: PlayerScreenState.Hymn
    lyricTabFile: Pages.playHymnLyric
    playingTab: Component { PlayHymnPlaying {} }
    browseTab: Component {
        PlayHymnBrowse {
            lyricStyle: screen.screenState.lyricStyle // qmllint disable unqualified
            activeFontSize: screen.screenState.activeFontSize // qmllint disable unqualified
            activeLineHeight: screen.screenState.activeLineHeight // qmllint disable unqualified
        }
    }
    editStyle: Component { PlayHymnEditStyle {} }
}
