import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// openRelatedVerses for the sermon reader: the progress dialog, the notice, the sheet, and a
// row's jump into the Bible reader.
Item {
    id: opener
    property Item host
    readonly property alias relatedState: rs
    readonly property string bibleReaderPage: Pages.bibleReader

    function open(blockId, lang) { rs.openRelatedVerses(blockId, lang) }

    RelatedVersesState {
        id: rs
        onBusyChanged: {
            if (busy)
                progress.open()
            else
                progress.close()
        }
        onNotice: text => notice.show(text, 0)
        onSheetReady: sheet.open()
    }

    // Closed by its own handle only; a back press here closes this dialog, never the reader,
    // and the answer that comes after it is dropped.
    GuardedDialog {
        id: progress
        objectName: "relatedVersesProgress"
        onBackAccepted: rs.dismiss()
        BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: progress.visible }
    }

    ReadSheetFrame {
        id: sheet
        objectName: "relatedVersesSheet"
        title: rs.title
        heightFactor: 0.65

        ListView {
            objectName: "relatedVersesList"
            anchors.fill: parent
            clip: true
            model: rs.verses
            delegate: ItemDelegate {
                id: verseRow
                required property var modelData
                required property int index
                objectName: "relatedVerse:" + index
                // Drawn by its own labels: the reference names the row, the verse follows it.
                Accessible.name: modelData.reference
                Accessible.description: modelData.verseText
                width: ListView.view ? ListView.view.width : 0
                // Over 40 characters of verse text: the three-line row, taller, its icon at the top.
                readonly property bool threeLine: modelData.threeLine
                implicitHeight: Math.max(threeLine ? 88 : 72, implicitContentHeight + topPadding + bottomPadding)
                onClicked: {
                    sheet.close() // qmllint disable unqualified
                    opener.openBible(modelData) // qmllint disable unqualified
                }
                contentItem: RowLayout {
                    spacing: 16
                    AppIcon {
                        objectName: "relatedVerseIcon"
                        Layout.alignment: verseRow.threeLine ? Qt.AlignTop : Qt.AlignVCenter
                        name: "menu_book"
                        color: AppTheme.onSurfaceVariant
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: verseRow.modelData.reference
                            textFormat: Text.PlainText
                            font.weight: 700
                            color: AppTheme.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            text: verseRow.modelData.verseText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: AppTheme.onSurfaceVariant
                        }
                    }
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    color: AppTheme.outlineVariant
                }
            }
        }
    }

    function openBible(verse) {
        const props = { version: rs.version, bookName: verse.bookName, chapter: verse.chapter, verse: verse.verse }
        if (Router.pageExists(bibleReaderPage))
            Router.pushPage(bibleReaderPage, props)
        else
            Router.pushPage(Pages.placeholder, { title: verse.reference })
    }

    SnackBar {
        id: notice
        parent: opener.host
    }
}
