import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The top bar of a page: back action (when something is below), title, trailing actions.
// A centred title is centred on the bar itself, not in the room left between the back button
// and the actions: it keeps the same distance from both ends, the wider side's.
// A page whose title is more than a text (a picker button, a search field, tabs) puts its own
// items in `titleContent`: they are laid out in a row between the back button and the actions.
ToolBar {
    id: bar
    property string title
    property bool showBack: true
    property bool centerTitle: false
    // The leading button: "back" by default; a picker closes, the player collapses.
    property string backIcon: "arrow_back"
    property bool backIconOutlined: false
    property string backName: S.controlBack
    property string backObjectName: "backButton"
    property color backgroundColor: AppTheme.surface
    property color foregroundColor: AppTheme.onSurface
    // Room before the back button and after the actions; `spacing` is the gap between items.
    property real startMargin: 4
    property real endMargin: 8
    property alias titleContent: titleRow.data
    default property alias actions: actionRow.data
    signal backClicked()

    Material.background: backgroundColor
    Material.foreground: foregroundColor
    Material.elevation: 0
    implicitHeight: 56
    spacing: 4

    Item {
        id: content
        anchors.fill: parent

        ToolButton {
            id: backButton
            objectName: bar.backObjectName
            Accessible.name: bar.backName
            anchors { left: parent.left; leftMargin: bar.startMargin; verticalCenter: parent.verticalCenter }
            visible: bar.showBack
            contentItem: AppIcon { name: bar.backIcon; outlined: bar.backIconOutlined; color: bar.foregroundColor }
            onClicked: bar.backClicked()
        }
        Row {
            id: actionRow
            anchors { right: parent.right; rightMargin: bar.endMargin; verticalCenter: parent.verticalCenter }
            spacing: bar.spacing
        }
        Label {
            objectName: "appBarTitle"
            // Where the title may start and end: after the back button, before the actions.
            readonly property real startEdge: bar.showBack ? backButton.x + backButton.width + bar.spacing : 16
            readonly property real endEdge: actionRow.width > 0 ? content.width - actionRow.x + bar.spacing : 16
            readonly property real side: Math.max(startEdge, endEdge)
            visible: titleRow.children.length === 0
            anchors.verticalCenter: parent.verticalCenter
            x: bar.centerTitle ? side : startEdge
            width: Math.max(0, content.width - (bar.centerTitle ? 2 * side : startEdge + endEdge))
            text: bar.title
            textFormat: Text.PlainText
            horizontalAlignment: bar.centerTitle ? Text.AlignHCenter : Text.AlignLeft
            font.pixelSize: 20
            elide: Text.ElideRight
            color: bar.foregroundColor
        }
        RowLayout {
            id: titleRow
            readonly property real startEdge: bar.showBack ? backButton.x + backButton.width + bar.spacing : bar.startMargin
            readonly property real endEdge: actionRow.width > 0 ? actionRow.x - bar.spacing : content.width - bar.endMargin
            anchors { top: parent.top; bottom: parent.bottom }
            x: startEdge
            width: Math.max(0, endEdge - startEdge)
            spacing: bar.spacing
        }
    }
}
