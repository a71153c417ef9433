import QtQuick
import Orvella

PlaceholderPage {
    title: S.listenedRecord
    note: ""
}
