import QtQuick
import Orvella

PlaceholderPage {
    title: S.MyFavorites
    note: ""
}
