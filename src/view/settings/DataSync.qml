import QtQuick
import Orvella

PlaceholderPage {
    title: S.dataSync
    note: ""
}
