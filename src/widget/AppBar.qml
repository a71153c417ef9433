import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The top bar of a page: back action (when something is below), title, trailing actions.
ToolBar {
    id: bar
    property string title
    property bool showBack: true
    property bool centerTitle: false
    default property alias actions: actionRow.data
    signal backClicked()

    Material.background: AppTheme.surface
    Material.foreground: AppTheme.onSurface
    Material.elevation: 0
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 8
        spacing: 4
        ToolButton {
            objectName: "backButton"
            visible: bar.showBack
            contentItem: AppIcon { name: "arrow_back" }
            onClicked: bar.backClicked()
        }
        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: bar.showBack ? 0 : 12
            text: bar.title
            textFormat: Text.PlainText
            horizontalAlignment: bar.centerTitle ? Text.AlignHCenter : Text.AlignLeft
            font.pixelSize: 20
            elide: Text.ElideRight
            color: AppTheme.onSurface
        }
        Row {
            id: actionRow
            spacing: 4
        }
    }
}
