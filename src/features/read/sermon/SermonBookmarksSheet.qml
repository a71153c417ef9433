import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// showSermonBookmarksSheet: the sermon bookmarks of one language; a tap closes the sheet and
// hands the bookmark on, a swipe to the left deletes it.
ReadSheetFrame {
    id: sheet
    objectName: "sermonBookmarksSheet"
    readonly property alias bookmarksState: bs
    signal picked(string dateCode, int blockNumber)

    function openFor(lang) {
        bs.lang = lang
        bs.load()
        open()
    }

    SermonBookmarksState { id: bs }

    title: bs.title
    heightFactor: 0.7
    loading: bs.loading
    errorText: bs.errorText
    empty: bs.rows.length === 0
    emptyText: "暂无书签"

    ListView {
        objectName: "sermonBookmarkList"
        anchors.fill: parent
        clip: true
        model: bs.rows
        delegate: SwipeDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "sermonBookmark:" + index
            // Drawn by its own labels: the title names the row, the subtitle follows it.
            Accessible.name: modelData.title !== "" ? modelData.title : modelData.subtitle
            Accessible.description: modelData.subtitle
            width: ListView.view ? ListView.view.width : 0
            contentItem: ColumnLayout {
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: AppTheme.onSurface
                }
                Label {
                    objectName: "bookmarkSubtitle"
                    Layout.fillWidth: true
                    text: row.modelData.subtitle
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: AppTheme.onSurfaceVariant
                }
            }
            swipe.right: Rectangle {
                width: row.width // qmllint disable unqualified
                height: row.height // qmllint disable unqualified
                color: Qt.rgba(0.96, 0.26, 0.21, 0.8)
                AppIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    name: "delete"
                    color: "white"
                }
            }
            swipe.onCompleted: bs.deleteRow(index) // qmllint disable unqualified
            onClicked: {
                const code = modelData.dateCode
                const blk = modelData.blockNumber
                sheet.close() // qmllint disable unqualified
                sheet.picked(code, blk) // qmllint disable unqualified
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: AppTheme.outlineVariant
            }
        }
    }
}
