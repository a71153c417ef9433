import QtQuick
import Orvella

PlayingTab {
    objectName: "playHymnPlaying"
    hymn: true
}
