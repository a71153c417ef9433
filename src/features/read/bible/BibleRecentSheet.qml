import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The chapters of a version read last; a tap closes the sheet and goes there.
ReadSheetFrame {
    id: sheet
    objectName: "bibleRecentSheet"
    property string version: "ckjv"
    signal picked(string book, int chapter)

    title: recent.title
    loading: recent.loading
    errorText: recent.errorText
    emptyText: recent.emptyText
    empty: recent.rows.count === 0

    BibleRecentSheetState { id: recent }
    onAboutToShow: recent.start(sheet.version)

    ListView {
        anchors.fill: parent
        clip: true
        model: recent.rows
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string title
            required property string subtitle
            required property string bookName
            required property int chapter
            objectName: "recentRow" + index
            // Drawn by its own labels: the title names the row, the subtitle follows it.
            Accessible.name: title
            Accessible.description: subtitle
            width: ListView.view.width
            contentItem: RowLayout {
                spacing: 16
                AppIcon { name: "history"; color: AppTheme.onSurfaceVariant }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: row.title; color: AppTheme.onSurface; font.weight: Font.DemiBold }
                    Label {
                        Layout.fillWidth: true
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.onSurfaceVariant
                    }
                }
                AppIcon { name: "chevron_right"; color: AppTheme.onSurfaceVariant }
            }
            onClicked: {
                sheet.close() // qmllint disable unqualified
                sheet.picked(row.bookName, row.chapter) // qmllint disable unqualified
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.outlineVariant }
        }
    }
}
