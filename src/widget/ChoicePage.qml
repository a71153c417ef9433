import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// A settings page that picks one value out of a few: rows of {value, label, objectName, font}.
Page {
    id: page
    property var options: []
    property string current
    signal chosen(string value)

    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: page.title
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 8 }
        spacing: 0
        Repeater {
            // A count: new option texts (a language switch) rebind the rows instead of rebuilding them.
            model: page.options.length
            delegate: RadioDelegate {
                required property int index
                readonly property var modelData: page.options[index] // qmllint disable unqualified
                objectName: modelData.objectName
                Layout.fillWidth: true
                // own text: the choices the settings pages list
                text: modelData.label
                font.family: modelData.font ? modelData.font : page.font.family
                font.pixelSize: 16
                checked: page.current === modelData.value // qmllint disable unqualified
                onClicked: page.chosen(modelData.value) // qmllint disable unqualified
            }
        }
    }
}
