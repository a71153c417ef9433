import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// One complexity requirement, met or not.
RowLayout {
    id: row
    property string text
    property bool met: false
    spacing: 6
    AppIcon {
        name: row.met ? "check_circle" : "radio_button_unchecked"
        size: 16
        color: row.met ? "#43a047" : "grey"
    }
    Label {
        Layout.fillWidth: true
        text: row.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.strikeout: !row.met
        color: row.met ? (AppTheme.dark ? "#81c784" : "#2e7d32") : "grey"
    }
}
