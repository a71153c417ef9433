import QtQuick
import Orvella

PlaceholderPage {
    title: S.Cache
    note: ""
}
