import QtQuick
import Orvella

PlaceholderPage {
    title: S.source
    note: ""
}
