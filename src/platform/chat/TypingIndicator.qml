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
            color: dots.color
            opacity: 0.35
            SequentialAnimation on opacity {
                running: dots.running && dots.visible
                loops: Animation.Infinite
                PauseAnimation { duration: dot.index * 160 }
                NumberAnimation { to: 1; duration: 240 }
                NumberAnimation { to: 0.35; duration: 240 }
                PauseAnimation { duration: (2 - dot.index) * 160 }
            }
        }
    }
}
