import QtQuick
import QtQuick.Controls
import Orvella

// Adds one catalog item to a playlist the user taps (or creates here). The page stays open; the
// tapped playlist's count is the only feedback.
Page {
    id: page
    objectName: "messagePlaylistAdd"
    property string number
    property string category
    readonly property MessagePlaylistAddModel listModel: entries

    MessagePlaylistAddModel { id: entries; number: page.number; category: page.category }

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
        bottomMargin: mini.height
        onEntryTapped: (index) => entries.addSong(index)
    }

    MiniPlayer {

        blurSource: backdrop
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        openOnTap: true
        heroTag: "playlist_add"
    }
}
