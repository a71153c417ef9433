import QtQuick
import Orvella

PlaceholderPage {
    title: S.myPlaylists
    note: ""
}
