import QtQuick
import Orvella

// The favourites.
MessageLibraryPage {
    objectName: "messageCollect"
    library: MessageLibraryModel.Collect
    pageTitle: S.MyFavorites
    cleanText: S.DFavorites
    withCover: true
    buttonIcon: "favorite"
    buttonColor: "#E53935"
    menuIcon: "more_vert"
    heroTag: "my_collect"
}
