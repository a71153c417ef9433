import QtQuick
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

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
            id: barSlot
            required property int index
            width: 3
            height: eq.height // qmllint disable unqualified
            Rectangle {
                id: bar
                objectName: "equalizerBar"
                anchors.bottom: parent.bottom
                width: 3
                radius: 2
                color: AppTheme.secondary
                height: eq.height * (0.4 + 0.2 * barSlot.index) // qmllint disable unqualified
                SequentialAnimation on height {
                    running: eq.playing // qmllint disable unqualified
                    loops: Animation.Infinite
                    NumberAnimation { to: eq.height; duration: 260 + 90 * barSlot.index; easing.type: Easing.InOutQuad } // qmllint disable unqualified
                    NumberAnimation { to: eq.height * 0.25; duration: 300 + 70 * barSlot.index; easing.type: Easing.InOutQuad } // qmllint disable unqualified
                }
            }
        }
    }
}
