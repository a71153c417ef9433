import QtQuick
import Orvella

// The small now-playing equaliser of every list: three bars that move while audio plays and
// stand still while it is paused.
Row {
    id: eq
    objectName: "nowPlayingEqualizer"
    property bool playing: PageManager.isPlaying
    spacing: 2
    height: 15

    Repeater {
        model: 3
        Item {
            required property int index
            width: 3
            height: eq.height
            Rectangle {
                id: bar
                objectName: "equalizerBar"
                anchors.bottom: parent.bottom
                width: 3
                radius: 2
                color: AppTheme.secondary
                height: eq.height * (0.4 + 0.2 * index)
                SequentialAnimation on height {
                    running: eq.playing
                    loops: Animation.Infinite
                    NumberAnimation { to: eq.height; duration: 260 + 90 * index; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: eq.height * 0.25; duration: 300 + 70 * index; easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
