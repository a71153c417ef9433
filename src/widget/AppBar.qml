import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The top bar of a page: back action (when something is below), title, trailing actions.
// A centred title is centred on the bar itself, not in the room left between the back button
// and the actions: it keeps the same distance from both ends, the wider side's.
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

    Item {
        id: content
        anchors.fill: parent

        ToolButton {
            id: backButton
            objectName: "backButton"
            Accessible.name: S.controlBack
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            visible: bar.showBack
            contentItem: AppIcon { name: "arrow_back" }
            onClicked: bar.backClicked()
        }
        Row {
            id: actionRow
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 4
        }
        Label {
            objectName: "appBarTitle"
            // Where the title may start and end: after the back button, before the actions.
            readonly property real startEdge: bar.showBack ? backButton.x + backButton.width + 4 : 16
            readonly property real endEdge: actionRow.width > 0 ? content.width - actionRow.x + 4 : 16
            readonly property real side: Math.max(startEdge, endEdge)
            anchors.verticalCenter: parent.verticalCenter
            x: bar.centerTitle ? side : startEdge
            width: Math.max(0, content.width - (bar.centerTitle ? 2 * side : startEdge + endEdge))
            text: bar.title
            textFormat: Text.PlainText
            horizontalAlignment: bar.centerTitle ? Text.AlignHCenter : Text.AlignLeft
            font.pixelSize: 20
            elide: Text.ElideRight
            color: AppTheme.onSurface
        }
    }
}
