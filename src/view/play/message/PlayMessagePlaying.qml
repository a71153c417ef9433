import QtQuick
import Orvella

PlayingTab {
    objectName: "playMessagePlaying"
    hymn: false
}
