import QtQuick
import Orvella

PlaceholderPage {
    title: S.aboutApp
    note: ""
}
