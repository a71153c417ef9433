import QtQuick
import Orvella

PlaceholderPage {
    property string version
    title: S.version
    note: "Version " + version
}
