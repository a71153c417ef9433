import QtQuick
import Orvella

PlaceholderPage {
    property string number
    property string category
    title: S.APlist
    note: number + " · " + category
}
