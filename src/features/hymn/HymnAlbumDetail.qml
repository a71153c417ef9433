import QtQuick
import Orvella

PlaceholderPage {
    property string album
    title: album
    note: ""
}
