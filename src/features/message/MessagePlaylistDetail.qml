import QtQuick
import Orvella

PlaceholderPage {
    property string name
    title: name
    note: name
}
