import QtQuick
import QtQuick.Controls
import Orvella

// The three-dot menu of a catalog row: add to the favourites, add to a playlist.
ToolButton {
    id: button
    objectName: "rowMenuButton"
    signal favorite()
    signal playListAdd()
    padding: 8
    implicitWidth: 40
    implicitHeight: 40
    contentItem: AppIcon { name: "more_vert"; size: 22 }
    onClicked: menu.open()

    Menu {
        id: menu
        objectName: "rowMenu"
        y: button.height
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
            onTriggered: button.favorite()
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
            onTriggered: button.playListAdd()
        }
    }
}
