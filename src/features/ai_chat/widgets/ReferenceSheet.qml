import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The source of one reference of an answer: its document's name and the quoted text. Opens at
// 60 % of the height; the handle drags it between 30 % and 90 %.
GuardedBottomSheet {
    id: sheet
    objectName: "referenceSheet"
    property string documentName
    property bool hasDocumentName: false
    property string referenceText
    property real fraction: 0.6

    sheetHeight: height * fraction
    sheetRadius: 20
    bodyTopMargin: 0
    bodySideMargin: 0

    function openWith(name, hasName, text) {
        documentName = name
        hasDocumentName = hasName
        referenceText = text
        fraction = 0.6
        open()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: sheet.sheetHeight
        spacing: 12

        SheetResizeHandle {
            Layout.fillWidth: true
            sheet: sheet
            minimumFraction: 0.3
            maximumFraction: 0.9
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            spacing: 12
            AppIcon { name: "description"; color: AppTheme.primary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                // The column takes the row's free width through its heading as well: a chunk with no
                // document name leaves the heading alone in it, and the close button still ends the row.
                Label {
                    objectName: "referenceHeading"
                    Layout.fillWidth: true
                    text: S.referenceSource
                    font.bold: true
                    font.pixelSize: 16
                    color: AppTheme.onSurface
                }
                Label {
                    objectName: "referenceDocument"
                    visible: sheet.hasDocumentName
                    Layout.fillWidth: true
                    text: sheet.documentName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.onSurfaceVariant
                }
            }
            ToolButton {
                objectName: "referenceClose"
                Accessible.name: S.controlClose
                contentItem: AppIcon { name: "close"; color: AppTheme.onSurfaceVariant }
                onClicked: sheet.close()
            }
        }
        RowLayout {
            Layout.leftMargin: 16
            spacing: 8
            AppIcon { name: "format_quote"; size: 20; color: AppTheme.onSurfaceVariant }
            Label { text: S.referenceContent; color: AppTheme.onSurfaceVariant }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            radius: 8
            color: "transparent"
            border.color: AppTheme.outlineVariant
            Flickable {
                anchors.fill: parent
                anchors.margins: 12
                clip: true
                contentHeight: contentText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                TextEdit {
                    id: contentText
                    objectName: "referenceContent"
                    // Shown text for assistive tools, not an editor to type in.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: sheet.referenceText
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 14
                    color: AppTheme.onSurface
                    selectionColor: AppTheme.primaryContainer
                    selectedTextColor: AppTheme.onPrimaryContainer
                    FixedLineHeight {
                        document: contentText.textDocument
                        lineHeight: 1.8 * contentText.font.pixelSize
                    }
                }
            }
        }
    }
}
