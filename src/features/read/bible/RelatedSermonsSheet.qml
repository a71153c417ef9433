import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The sermon paragraphs that quote a verse; a tap opens the sermon reader at the paragraph.
ReadSheetFrame {
    id: sheet
    objectName: "relatedSermonsSheet"
    required property RelatedSermonsState related
    signal rowChosen(var target)

    heightFactor: 0.65
    title: related.title

    ListView {
        anchors.fill: parent
        clip: true
        model: sheet.related.rows
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string heading
            required property string blockText
            objectName: "relatedRow" + index
            // Drawn by its own labels: the heading names the row, the paragraph follows it.
            Accessible.name: heading
            Accessible.description: blockText
            width: ListView.view.width
            contentItem: ColumnLayout {
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: row.heading
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.weight: Font.DemiBold
                    color: AppTheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: row.blockText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 7
                    elide: Text.ElideRight
                    color: AppTheme.onSurfaceVariant
                }
            }
            onClicked: sheet.rowChosen(sheet.related.target(row.index)) // qmllint disable unqualified
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.outlineVariant }
        }
    }
}
