import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The frame of the reading sheets (related passages, bookmarks, recent reading): a panel of a
// share of the window's height on the page background with rounded top corners, a header of
// the title and a close button, a divider, and the body filling the rest. The body's state
// texts come from the sheet: while `loading` a progress circle, with `errorText` that text,
// with `emptyText` set and `empty` that text; otherwise what is put inside.
GuardedBottomSheet {
    id: frame
    property string title
    // 0.65 for the related sheets, 0.7 for the bookmark and recent sheets.
    property real heightFactor: 0.7
    property bool loading: false
    property string errorText
    property bool empty: false
    property string emptyText
    default property alias body: bodyArea.data
    // Closed by its close button (no value); the sheet's own rows close it with theirs.
    signal closeClicked()

    sheetHeight: height * heightFactor
    sheetColor: AppTheme.surface
    sheetRadius: 20
    bodyTopMargin: 8
    bodySideMargin: 0

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: frame.sheetHeight - frame.bodyTopMargin
        spacing: 0

        RowLayout {
            objectName: "readSheetHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            Label {
                objectName: "readSheetTitle"
                Layout.fillWidth: true
                text: frame.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: 700
                elide: Text.ElideRight
                color: AppTheme.onSurface
            }
            ToolButton {
                objectName: "readSheetClose"
                Accessible.name: S.controlClose
                contentItem: AppIcon { name: "close" }
                onClicked: {
                    frame.closeClicked()
                    frame.close()
                }
            }
        }
        Rectangle {
            objectName: "readSheetDivider"
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.outlineVariant
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Item {
                id: bodyArea
                anchors.fill: parent
                visible: !frame.loading && frame.errorText === "" && !(frame.empty && frame.emptyText !== "")
            }
            BusyIndicator {
                objectName: "readSheetLoading"
                anchors.centerIn: parent
                visible: frame.loading
                running: visible
            }
            Label {
                objectName: "readSheetMessage"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: !frame.loading && (frame.errorText !== "" || (frame.empty && frame.emptyText !== ""))
                text: frame.errorText !== "" ? frame.errorText : frame.emptyText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.onSurfaceVariant
                font.pixelSize: 15
            }
        }
    }
}
