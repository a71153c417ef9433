import QtQuick
import QtQuick.Controls
import Orvella

// The items of one playlist, played as a queue; a bin removes an item, the menu clears the list.
Page {
    id: page
    objectName: "messagePlaylistDetail"
    property string name
    readonly property MessagePlaylistDetailModel listModel: detailModel

    MessagePlaylistDetailModel { id: detailModel; name: page.name }

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        title: page.name
        centerTitle: true
        showBack: true
        onBackClicked: Router.pop()
        LazyMenuButton {
            objectName: "playlistMenuButton"
            menuName: "playlistMenu"
            actionName: "playlistClean"
            actionText: S.CList
            onActionTriggered: detailModel.clean()
        }
    }

    CatalogListView {
        id: backdrop
        objectName: "playlistDetailList"
        anchors.fill: parent
        model: detailModel
        withMenu: false
        buttonIcon: "delete"
        bottomMargin: mini.height
        onButtonClicked: (index) => detailModel.remove(index)
    }

    // Incubated over the frames after the page's first: the rows are what the opening frame has
    // to show, and the card over their foot (its slider, buttons and cover) need not hold it up.
    Loader {
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        asynchronous: true
        sourceComponent: MiniPlayer {
            blurSource: backdrop // qmllint disable unqualified
            openOnTap: true
            heroTag: "playlist_detail"
        }
    }
}
