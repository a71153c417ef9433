import QtQuick
import QtQuick.Controls
import Orvella

// A top-bar button that opens a one-action menu, made on its first tap: a menu is a popup with
// its own list and items, which a page's opening frame would otherwise build for nothing.
ToolButton {
    id: button
    property string iconName: "more_horiz"
    property string menuName
    property string actionName
    property string actionText
    signal actionTriggered()

    property Menu menu: null
    contentItem: AppIcon { name: button.iconName }
    Accessible.name: S.controlMenu
    onClicked: {
        if (!button.menu)
            button.menu = menuComponent.createObject(button)
        button.menu.open()
    }
    Component {
        id: menuComponent
        Menu {
            objectName: button.menuName // qmllint disable unqualified
            y: button.height // qmllint disable unqualified
            MenuItem {
                objectName: button.actionName // qmllint disable unqualified
                // own text: callers pass a message text
                text: button.actionText // qmllint disable unqualified
                onTriggered: button.actionTriggered() // qmllint disable unqualified
            }
        }
    }
}
