import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The Bible bookmarks of a version. A tap opens a new reader at the verse; swiping a row from
// the end towards the start deletes it.
ReadSheetFrame {
    id: sheet
    objectName: "bibleBookmarksSheet"
    property string version: "ckjv"

    title: marks.title
    loading: marks.loading
    errorText: marks.errorText
    emptyText: marks.emptyText
    empty: marks.rows.count === 0

    BibleBookmarksSheetState { id: marks }
    onAboutToShow: marks.start(sheet.version)

    ListView {
        anchors.fill: parent
        clip: true
        model: marks.rows
        delegate: SwipeDelegate {
            id: row
            required property int index
            required property string title
            required property string subtitle
            required property string version
            required property string bookName
            required property int chapter
            required property int verse
            objectName: "bookmarkRow" + index
            // Drawn by its own labels: the title names the row, the subtitle follows it.
            Accessible.name: title !== "" ? title : subtitle
            Accessible.description: subtitle
            width: ListView.view.width
            contentItem: ColumnLayout {
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font.weight: Font.DemiBold
                    color: AppTheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: row.subtitle
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: AppTheme.onSurfaceVariant
                }
            }
            swipe.right: Rectangle {
                width: parent.width
                height: parent.height
                anchors.right: parent.right
                color: Qt.rgba(0.9, 0.22, 0.21, 0.8)
                AppIcon { anchors.right: parent.right; anchors.rightMargin: 20; anchors.verticalCenter: parent.verticalCenter; name: "delete"; color: "white" }
            }
            swipe.onCompleted: marks.deleteRow(row.index) // qmllint disable unqualified
            onClicked: {
                sheet.close() // qmllint disable unqualified
                Router.pushPage(Pages.bibleReader,
                                { version: row.version, bookName: row.bookName, chapter: row.chapter, verse: row.verse })
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.outlineVariant }
        }
    }
}
