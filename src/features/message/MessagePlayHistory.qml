import QtQuick
import Orvella

// The recently played messages, newest first.
MessageLibraryPage {
    objectName: "messagePlayHistory"
    library: MessageLibraryModel.PlayHistory
    pageTitle: S.recentlyPlayed
    cleanText: S.CList
    buttonIcon: "delete"
    menuIcon: "more_horiz"
    heroTag: "playback_history"
}
