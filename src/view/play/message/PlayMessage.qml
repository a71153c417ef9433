import QtQuick
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The player screen for messages ("/play-message").
PlayerScreen {
    id: screen
    objectName: "playMessage"
    kind: PlayerScreenState.Message
    lyricTabFile: Pages.playMessageLyric
    playingTab: Component { PlayMessagePlaying {} }
    browseTab: Component { PlayMessageBrowse { lyricStyle: screen.screenState.lyricStyle; activeFontSize: screen.screenState.activeFontSize } } // qmllint disable unqualified
    editStyle: Component { PlayMessageEditStyle {} }
}
