import QtQuick
import QtQuick.Controls
import Orvella

// The three-dot menu of a catalog row: add to the favourites, add to a playlist. The menu is
// made on the button's first tap: it is a popup with its own list and items, which every row a
// list page builds would otherwise make for nothing.
ToolButton {
    id: button
    objectName: "rowMenuButton"
    Accessible.name: S.controlMenu
    signal favorite()
    signal playListAdd()
    property Menu menu: null
    padding: 8
    implicitWidth: 40
    implicitHeight: 40
    contentItem: AppIcon { name: "more_vert"; size: 22 }
    onClicked: {
        if (!button.menu)
            button.menu = menuComponent.createObject(button)
        button.menu.open()
    }

    Component {
        id: menuComponent
        Menu {
            objectName: "rowMenu"
            y: button.height // qmllint disable unqualified
            // Kept 8 inside the window's edges, as a menu opened at the edge stands off it.
            margins: 8
            MenuItem {
                objectName: "rowMenuFavorite"
                height: 48
                text: S.AMFavorites
                icon.source: ""
                contentItem: Row {
                    spacing: 12
                    leftPadding: 4
                    AppIcon { name: "favorite"; size: 20; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: S.AMFavorites; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.onSurface }
                }
                onTriggered: button.favorite() // qmllint disable unqualified
            }
            MenuItem {
                objectName: "rowMenuPlaylistAdd"
                height: 48
                text: S.APlist
                contentItem: Row {
                    spacing: 12
                    leftPadding: 4
                    AppIcon { name: "playlist_add"; size: 20; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: S.APlist; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.onSurface }
                }
                onTriggered: button.playListAdd() // qmllint disable unqualified
            }
        }
    }
}
