import QtQuick
import Orvella

PlaceholderPage {
    title: S.AIChat
    note: ""
}
