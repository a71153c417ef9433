import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// Book and chapter picker.
GuardedBottomSheet {
    id: sheet
    objectName: "biblePickerSheet"
    sheetHeight: height * 0.75
    sheetRadius: 20
    sheetColor: bp.pageBackground
    bodyTopMargin: 12
    bodySideMargin: 0
    dragAreaHeight: bodyTopMargin + pickerHeader.height + 32
    property BiblePageState target: null

    function openFor(pageState) {
        target = pageState
        pickerState.open(pageState.version, pageState.currentBook, pageState.currentChapter)
        open()
    }

    BiblePickerSheetState {
        id: pickerState
        onSelected: (book, chapter) => { if (sheet.target) sheet.target.selectChapter(book, chapter) }
        onCloseRequested: sheet.close()
    }

    BiblePalette { id: bp; isDark: sheet.Material.theme === Material.Dark }
    readonly property color titleColor: bp.ink
    readonly property color mutedColor: bp.muted

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: sheet.sheetHeight - sheet.bodyTopMargin
        spacing: 0
        RowLayout {
            id: pickerHeader
            Layout.fillWidth: true
            Layout.margins: 16
            Label { text: S.SelectClassicsChapters; font.bold: true; font.letterSpacing: 1.2; color: sheet.titleColor; Layout.fillWidth: true }
            ToolButton {
                objectName: "biblePickerClose"
                Accessible.name: S.controlClose
                contentItem: AppIcon { name: "close"; color: sheet.mutedColor }
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: bp.divider }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: pickerState.loading; visible: running }
            Label {
                anchors.centerIn: parent
                visible: !pickerState.loading && !pickerState.hasBooks
                text: S.noBibleData
            }
            RowLayout {
                anchors.fill: parent
                visible: !pickerState.loading && pickerState.hasBooks
                spacing: 0
                Rectangle {
                    Layout.preferredWidth: 140
                    Layout.fillHeight: true
                    color: bp.bookPane
                    ListView {
                        anchors.fill: parent
                        clip: true
                        model: {
                            const out = []
                            if (pickerState.oldTestamentBooks.length > 0) out.push({ header: S.oldTestament })
                            for (const b of pickerState.oldTestamentBooks) out.push({ book: b })
                            if (pickerState.newTestamentBooks.length > 0) out.push({ header: S.newTestament })
                            for (const b of pickerState.newTestamentBooks) out.push({ book: b })
                            return out
                        }
                        delegate: ItemDelegate {
                            id: bookRow
                            required property var modelData
                            readonly property bool isBook: modelData.book !== undefined
                            readonly property bool chosen: isBook && modelData.book === pickerState.selectedBook // qmllint disable unqualified
                            objectName: isBook ? "bibleBook:" + modelData.book : "bibleTestament"
                            width: ListView.view.width
                            enabled: isBook
                            text: isBook ? modelData.book : modelData.header
                            font.pixelSize: isBook ? 15 : 12
                            font.bold: !isBook || chosen
                            background: Rectangle { color: bookRow.chosen ? bp.selectedBookRow : "transparent" } // qmllint disable unqualified
                            contentItem: Label {
                                text: bookRow.text
                                textFormat: Text.PlainText
                                font: bookRow.font
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                                color: !bookRow.isBook ? bp.muted : (bookRow.chosen ? bp.ink : bp.bookName) // qmllint disable unqualified
                            }
                            onClicked: pickerState.selectBook(modelData.book) // qmllint disable unqualified
                        }
                    }
                }
                GridView {
                    id: grid
                    objectName: "bibleChapterGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // 16 around the cells: 10 here and the 6 of each cell's own margin, which
                    // also keeps the cells 12 apart.
                    Layout.margins: 10
                    clip: true
                    cellWidth: width / 5
                    cellHeight: cellWidth
                    model: pickerState.totalChapters
                    delegate: Item {
                        id: chapterCell
                        required property int index
                        objectName: "bibleChapter:" + (index + 1)
                        // Reached and pressed from the accessibility tree as a tap picks it.
                        Accessible.role: Accessible.Button
                        Accessible.name: String(index + 1)
                        Accessible.onPressAction: pickerState.selectChapter(index + 1) // qmllint disable unqualified
                        width: grid.cellWidth; height: grid.cellHeight // qmllint disable unqualified
                        readonly property bool chosen: index + 1 === pickerState.selectedChapter // qmllint disable unqualified
                        Rectangle {
                            anchors { fill: parent; margins: 6 }
                            radius: 8
                            color: chapterCell.chosen ? bp.ink : bp.cellFill // qmllint disable unqualified
                            border.color: chapterCell.chosen ? bp.ink : bp.cellBorder // qmllint disable unqualified
                            Label {
                                anchors.centerIn: parent
                                text: chapterCell.index + 1
                                textFormat: Text.PlainText
                                font.pixelSize: 16
                                font.bold: chapterCell.chosen
                                color: chapterCell.chosen ? bp.gold : bp.ink // qmllint disable unqualified
                            }
                            MouseArea { anchors.fill: parent; onClicked: pickerState.selectChapter(chapterCell.index + 1) } // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }
}
