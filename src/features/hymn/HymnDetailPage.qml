import QtQuick
import Orvella

PlaceholderPage {
    property var item: ({})
    title: item && item.title ? item.title : S.hymns
    note: ""
}
