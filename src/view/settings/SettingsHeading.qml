import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// A section heading of the settings pages (10 in from the start, 16 above, 6 below).
Label {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    Layout.leftMargin: 10
    Layout.topMargin: 16
    Layout.bottomMargin: 6
    font.pixelSize: 14
    color: AppTheme.onSurfaceVariant
    elide: Text.ElideRight
}
