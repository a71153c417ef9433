import QtQuick
import Orvella

// The player screen for messages ("/play-message").
PlayerScreen {
    id: screen
    objectName: "playMessage"
    kind: PlayerScreenModel.Message
    lyricTabFile: "src/view/play/message/PlayMessageLyric.qml"
    playingTab: Component { PlayMessagePlaying {} }
    browseTab: Component { PlayMessageBrowse { lyricStyle: screen.model.lyricStyle; activeFontSize: screen.model.activeFontSize } }
    editStyle: Component { PlayMessageEditStyle {} }
}
