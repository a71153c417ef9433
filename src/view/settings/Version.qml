import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The application icon, its name and the version it is given.
Page {
    id: page
    objectName: "versionPage"
    property string version
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: ""
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }
    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 40
        spacing: 10
        Image {
            objectName: "versionIcon"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 70
            Layout.preferredHeight: 70
            source: "qrc:/Orvella/src/assets/img/launcher.png"
            fillMode: Image.PreserveAspectCrop
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Orvella"
            font.pixelSize: 20
            font.bold: true
            color: AppTheme.onSurface
        }
        Label {
            objectName: "versionText"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            text: "Version " + page.version
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: AppTheme.onSurfaceVariant
        }
    }
}
