import QtQuick
import QtQuick.Controls
import Orvella

// The user's playlists: create one, delete one, open one. Counts are read again when an opened
// playlist is closed.
Page {
    id: page
    objectName: "messagePlaylist"
    readonly property MessagePlaylistModel listModel: entries

    MessagePlaylistModel { id: entries }

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        title: S.myPlaylists
        centerTitle: true
        showBack: true
        onBackClicked: Router.pop()
    }

    PlaylistEntryList {
        id: backdrop
        objectName: "playlistList"
        anchors.fill: parent
        entryModel: entries
        withDelete: true
        bottomMargin: mini.height
        onEntryTapped: (index) => entries.open(index)
    }

    MiniPlayer {

        blurSource: backdrop
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        openOnTap: true
        heroTag: "playlist"
    }
}
