import QtQuick
import QtQuick.Controls
import Orvella

// The hymns of one album.
Page {
    id: page
    objectName: "hymnAlbumDetail"
    property string album
    readonly property HymnAlbumDetailModel listModel: detailModel

    HymnAlbumDetailModel { id: detailModel; album: page.album }

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        title: page.album
        centerTitle: true
        showBack: true
        onBackClicked: Router.pop()
    }

    CatalogListView {
        id: backdrop
        objectName: "albumDetailList"
        anchors.fill: parent
        model: detailModel
        withMenu: false
        withCover: true
        bottomMargin: mini.height
    }

    MiniPlayer {

        blurSource: backdrop
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        openOnTap: true
        heroTag: "album_detail"
    }
}
