import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The frame of the Bible reader's sheets: a panel of a share of the window's height with round
// top corners, a bold title and a close button, a divider, then the body by its state: a
// progress circle, the failure text, the empty text or the list.
GuardedBottomSheet {
    id: sheet
    property string title
    property real heightShare: 0.7
    property bool loading: false
    property string errorText
    property string emptyText
    property int count: 0
    default property alias list: listHolder.data

    sheetHeight: height * heightShare
    sheetColor: AppTheme.surface
    sheetRadius: 20
    bodyTopMargin: 0
    bodySideMargin: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 12
        Layout.topMargin: 16
        Layout.bottomMargin: 8
        Label {
            objectName: "sheetTitle"
            Layout.fillWidth: true
            text: sheet.title
            font.pixelSize: 16
            font.weight: Font.Bold
            elide: Text.ElideRight
            color: AppTheme.onSurface
        }
        ToolButton {
            objectName: "sheetClose"
            contentItem: AppIcon { name: "close" }
            onClicked: sheet.close()
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.outlineVariant }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: sheet.sheetHeight - 72
        BusyIndicator { anchors.centerIn: parent; visible: sheet.loading; running: visible }
        Label {
            objectName: "sheetMessage"
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: !sheet.loading && (sheet.errorText !== "" || sheet.count === 0)
            text: sheet.errorText !== "" ? sheet.errorText : sheet.emptyText
            color: AppTheme.onSurfaceVariant
        }
        Item {
            id: listHolder
            anchors.fill: parent
            visible: !sheet.loading && sheet.errorText === "" && sheet.count > 0
        }
    }
}
