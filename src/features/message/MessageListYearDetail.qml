import QtQuick
import Orvella

PlaceholderPage {
    property string year
    title: year
    note: ""
}
