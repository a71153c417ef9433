import QtQuick
import Orvella

// The player screen for messages ("/play-message").
PlayerScreen {
    id: screen
    objectName: "playMessage"
    kind: PlayerScreenState.Message
    lyricTabFile: "src/view/play/message/PlayMessageLyric.qml"
    playingTab: Component { PlayMessagePlaying {} }
    browseTab: Component { PlayMessageBrowse { lyricStyle: screen.screenState.lyricStyle; activeFontSize: screen.screenState.activeFontSize } }
    editStyle: Component { PlayMessageEditStyle {} }
}
