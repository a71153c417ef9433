import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Shown for a location that matches no route.
Page {
    id: page
    objectName: "notFoundPage"
    property string location
    background: Rectangle { color: AppTheme.surface }
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 48; color: AppTheme.error }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Page Not Found"
            font.pixelSize: 22
            color: AppTheme.onSurface
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 48
            text: page.location
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: AppTheme.onSurfaceVariant
        }
        Button {
            objectName: "goHomeButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Go to home page"
            highlighted: true
            onClicked: Router.goHome()
        }
    }
}
