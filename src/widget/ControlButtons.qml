import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The transport row: "Previous", "Play/Pause" and "Next" by name, acting on the playback hub.
Row {
    id: root
    property bool mini: false
    property var buttons: ["Previous", "Play/Pause", "Next"]
    // Optional colours: leave them unset for the theme's own.
    property color playBackgroundColor: "transparent"
    property color iconColor: "transparent"

    // The compact row under the mini player, the full one on the player screens.
    readonly property int playBoxSize: mini ? 48 : 70
    readonly property int playIconSize: mini ? 30 : 50
    readonly property int skipIconSize: mini ? 25 : 45
    spacing: 0

    ControlButtonsState {
        id: logic
        buttons: root.buttons
    }

    function _iconColor() {
        return root.iconColor.a > 0 ? root.iconColor : AppTheme.onSurface
    }

    Repeater {
        model: logic.slots
        delegate: Loader {
            required property string modelData
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            sourceComponent: modelData === "previous" ? previousButton // qmllint disable unqualified
                           : modelData === "next" ? nextButton
                           : modelData === "playPause" ? playButton : emptySlot
        }
    }

    Component {
        id: emptySlot
        Item { width: 0; height: 0 }
    }

    Component {
        id: previousButton
        ToolButton {
            objectName: "previousButton"
            Accessible.name: S.controlPrevious
            enabled: logic.previousEnabled // qmllint disable unqualified
            opacity: enabled ? 1 : 0.38
            contentItem: AppIcon { name: "skip_previous"; size: root.skipIconSize; color: root._iconColor() } // qmllint disable unqualified
            onClicked: logic.pressPrevious() // qmllint disable unqualified
        }
    }

    Component {
        id: nextButton
        ToolButton {
            objectName: "nextButton"
            Accessible.name: S.controlNext
            enabled: logic.nextEnabled // qmllint disable unqualified
            opacity: enabled ? 1 : 0.38
            contentItem: AppIcon { name: "skip_next"; size: root.skipIconSize; color: root._iconColor() } // qmllint disable unqualified
            onClicked: logic.pressNext() // qmllint disable unqualified
        }
    }

    Component {
        id: playButton
        Item {
            objectName: "playPauseBox"
            width: root.playBoxSize // qmllint disable unqualified
            height: root.playBoxSize // qmllint disable unqualified
            // Made only while busy: every page with the mini player would build it hidden.
            Loader {
                anchors.fill: parent
                active: logic.busy // qmllint disable unqualified
                sourceComponent: BusyIndicator {
                    objectName: "playBusy"
                    running: true
                    padding: 0
                }
            }
            RoundButton {
                objectName: "playPauseButton"
                Accessible.name: logic.showsPause ? S.controlPause : S.controlPlay // qmllint disable unqualified
                anchors.centerIn: parent
                width: root.playBoxSize - (root.mini ? 6 : 10) // qmllint disable unqualified
                height: width
                flat: false
                Material.elevation: 0
                Material.background: root.playBackgroundColor.a > 0 ? root.playBackgroundColor // qmllint disable unqualified
                                                                    : AppTheme.secondaryContainer
                contentItem: AppIcon {
                    name: logic.showsPause ? "pause" : "play_arrow" // qmllint disable unqualified
                    size: root.playIconSize // qmllint disable unqualified
                    color: AppTheme.onSecondaryContainer
                }
                onClicked: logic.pressPlayPause() // qmllint disable unqualified
            }
        }
    }
}
