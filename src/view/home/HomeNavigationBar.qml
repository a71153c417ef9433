import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The bottom navigation bar of the home shell: one item per page, the same icon selected or not.
Rectangle {
    id: bar
    property int currentIndex: 0
    property var items: []
    signal tapped(int index)

    implicitHeight: 72
    color: AppTheme.surfaceContainer

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: AppTheme.outlineVariant
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            // A count, not the array: a new array of texts (a language switch) then rebinds the
            // labels of the same items instead of rebuilding them, which left the new ones
            // stacked unplaced at the bar's left edge.
            model: bar.items.length
            delegate: AbstractButton {
                id: navItem
                required property int index
                readonly property var modelData: bar.items[index] // qmllint disable unqualified
                readonly property bool selected: index === bar.currentIndex // qmllint disable unqualified
                objectName: modelData.objectName
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: modelData.label
                onClicked: bar.tapped(index) // qmllint disable unqualified
                background: Item {}
                contentItem: Column {
                    spacing: 4
                    topPadding: 10
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 30
                        radius: 15
                        color: navItem.selected ? AppTheme.secondaryContainer
                                                : (navItem.hovered ? AppTheme.surfaceContainerHighest : "transparent")
                        AppIcon {
                            anchors.centerIn: parent
                            name: navItem.modelData.icon
                            color: navItem.selected ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
                        }
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: navItem.text
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: navItem.selected
                        color: navItem.selected ? AppTheme.onSurface : AppTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
