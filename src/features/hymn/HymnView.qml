import QtQuick
import Orvella

PlaceholderPage {
    title: S.hymns
    note: ""
}
