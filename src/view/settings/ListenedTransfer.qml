import QtQuick
import Orvella

PlaceholderPage {
    title: S.LHSettings
    note: ""
}
