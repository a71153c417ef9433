import QtQuick

// Three dots that rise in turn.
Row {
    id: dots
    property bool running: true
    property color color: "grey"
    spacing: 6
    Repeater {
        model: 3
        Rectangle {
            id: dot
            required property int index
            width: 8
            height: 8
            radius: 4
            color: dots.color // qmllint disable unqualified
            SequentialAnimation on opacity {
                running: dots.running && dots.visible // qmllint disable unqualified
                loops: Animation.Infinite
                PauseAnimation { duration: dot.index * 160 }
                NumberAnimation { from: 0.35; to: 1; duration: 240 }
                NumberAnimation { to: 0.35; duration: 240 }
                PauseAnimation { duration: (2 - dot.index) * 160 }
            }
        }
    }
}
