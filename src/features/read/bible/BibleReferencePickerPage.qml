import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot.

// Book, chapter and verse of one version in three tabs; a verse tap goes there in the reader
// that opened the picker.
Page {
    id: page
    objectName: "bibleReferencePicker"

    property string version: "ckjv"
    property string bookName
    property int chapter: 1
    property int verse: 0
    // The reader to send the choice to.
    property BibleReaderState reader

    readonly property var tx: picker.texts
    // Cells not selected, dark / light.
    readonly property color cellBackground: bp.isDark ? "#222824" : "white"
    readonly property color cellBorder: bp.isDark ? "#333A35" : "#DCD6CD"

    BibleReferencePickerState {
        id: picker
        onPicked: (book, chapterNumber, verseNumber) => {
            if (page.reader)
                page.reader.gotoChapter(book, chapterNumber, verseNumber)
            Router.pop()
        }
        onCurrentTabChanged: if (tabs.currentIndex !== currentTab) tabs.currentIndex = currentTab
    }
    BiblePalette {
        id: bp
        isDark: page.Material.theme === Material.Dark
    }
    Component.onCompleted: picker.start(page.version, page.bookName, page.chapter, page.verse)

    background: Rectangle { color: bp.pageBackground }

    header: ColumnLayout {
        spacing: 0
        AppBar {
            Layout.fillWidth: true
            startMargin: 0
            endMargin: 0
            spacing: 5
            backIcon: "close"
            backName: S.controlClose
            backObjectName: "pickerClose"
            backgroundColor: bp.pageBackground
            foregroundColor: bp.ink
            onBackClicked: Router.pop()
            titleContent: Label {
                objectName: "pickerTitle"
                Layout.fillWidth: true
                text: picker.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                elide: Text.ElideRight
                color: bp.ink
            }
        }
        TabBar {
            id: tabs
            Layout.fillWidth: true
            Material.background: bp.pageBackground
            Material.accent: bp.gold
            // The style's own text colour for the tabs not chosen, as they had under the bar.
            Material.foreground: Material.primaryTextColor
            onCurrentIndexChanged: picker.currentTab = currentIndex
            Repeater {
                model: [page.tx.tabBooks, page.tx.tabChapters, page.tx.tabVerses]
                TabButton {
                    required property int index
                    required property string modelData
                    objectName: "pickerTab" + index
                    // own text: the page's tab names
                    text: modelData
                    font.pixelSize: 15
                    font.weight: 600
                }
            }
        }
    }

    component Cell: AbstractButton {
        id: cell
        property bool selected: false
        property int labelSize: 14
        background: Rectangle {
            radius: 8
            border.width: 1
            border.color: cell.selected ? bp.ink : page.cellBorder // qmllint disable unqualified
            color: cell.selected ? bp.ink : page.cellBackground // qmllint disable unqualified
            Rectangle { anchors.fill: parent; radius: 8; color: Qt.rgba(0.5, 0.5, 0.5, cell.pressed ? 0.18 : 0) }
        }
        contentItem: Label {
            text: cell.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            leftPadding: 4
            rightPadding: 4
            font.pixelSize: cell.labelSize
            font.weight: cell.selected ? Font.Bold : Font.Normal
            color: cell.selected ? bp.gold : bp.ink // qmllint disable unqualified
        }
    }

    component Hint: Column {
        id: hint
        property string text
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "arrow_back"; size: 40; color: bp.verseNumber } // qmllint disable unqualified
        Label { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: hint.text; color: bp.verseNumber } // qmllint disable unqualified
    }

    BusyIndicator { anchors.centerIn: parent; visible: picker.loading; running: visible }

    Column {
        objectName: "pickerError"
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        visible: !picker.loading && picker.errorText !== ""
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: picker.errorText
            textFormat: Text.PlainText
            color: bp.verseNumber
        }
        Button {
            objectName: "pickerRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.tx.retry
            onClicked: picker.retry()
        }
    }

    SwipeView {
        id: views
        objectName: "pickerViews"
        anchors.fill: parent
        visible: !picker.loading && picker.errorText === ""
        currentIndex: tabs.currentIndex
        onCurrentIndexChanged: tabs.currentIndex = currentIndex
        clip: true

        Item {
            Label {
                anchors.centerIn: parent
                visible: !picker.hasBooks
                text: page.tx.noData
                color: bp.verseNumber
            }
            GridView {
                id: bookGrid
                objectName: "pickerBooks"
                // Insets of 12 (16 below) and 8 between cells: each cell keeps 4 of its own
                // around it, so the grid's edge sits 4 further out.
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 8
                anchors.bottomMargin: 12
                visible: picker.hasBooks
                clip: true
                readonly property int columns: picker.columns(0, width + 16)
                cellWidth: width / columns
                // The drawn cell (without its 4 around) at the width-to-height ratio.
                cellHeight: (cellWidth - 8) / picker.bookRatio(width + 16) + 8
                model: picker.books
                delegate: Item {
                    id: bookCell
                    required property string modelData
                    width: bookGrid.cellWidth // qmllint disable unqualified
                    height: bookGrid.cellHeight // qmllint disable unqualified
                    Cell {
                        objectName: "book_" + bookCell.modelData
                        anchors.fill: parent
                        anchors.margins: 4
                        text: bookCell.modelData
                        selected: bookCell.modelData === picker.selectedBook // qmllint disable unqualified
                        onClicked: picker.selectBook(bookCell.modelData) // qmllint disable unqualified
                    }
                }
            }
        }
        Item {
            Hint { visible: picker.selectedBook === ""; text: page.tx.chooseBookHint }
            GridView {
                id: chapterGrid
                objectName: "pickerChapters"
                // Insets of 24 (20 above) and 14 between cells: each cell keeps 7 of its own
                // around it, so the grid's edge sits 7 further out.
                anchors.fill: parent
                anchors.leftMargin: 17
                anchors.rightMargin: 17
                anchors.topMargin: 13
                anchors.bottomMargin: 17
                visible: picker.selectedBook !== ""
                clip: true
                readonly property int columns: picker.columns(1, parent.width)
                cellWidth: width / columns
                cellHeight: cellWidth
                model: picker.totalChapters
                delegate: Item {
                    id: chapterCell
                    required property int index
                    width: chapterGrid.cellWidth // qmllint disable unqualified
                    height: chapterGrid.cellHeight // qmllint disable unqualified
                    Cell {
                        objectName: "chapter_" + (chapterCell.index + 1)
                        anchors.fill: parent
                        anchors.margins: 7
                        labelSize: 17
                        text: chapterCell.index + 1
                        selected: chapterCell.index + 1 === picker.selectedChapter // qmllint disable unqualified
                        onClicked: picker.selectChapter(chapterCell.index + 1) // qmllint disable unqualified
                    }
                }
            }
        }
        Item {
            readonly property bool ready: picker.selectedBook !== "" && picker.selectedChapter !== 0
            Hint { visible: !parent.ready; text: page.tx.choosePositionHint }
            Label {
                anchors.centerIn: parent
                visible: parent.ready && picker.verseCount === 0
                text: page.tx.noVerses
                color: bp.verseNumber
            }
            GridView {
                id: verseGrid
                objectName: "pickerVerses"
                // Insets of 24 (20 above) and 12 between cells: each cell keeps 6 of its own
                // around it, so the grid's edge sits 6 further out.
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 18
                anchors.topMargin: 14
                anchors.bottomMargin: 18
                visible: parent.ready && picker.verseCount > 0
                clip: true
                readonly property int columns: picker.columns(2, parent.width)
                cellWidth: width / columns
                cellHeight: cellWidth
                model: picker.verseCount
                delegate: Item {
                    id: verseCell
                    required property int index
                    width: verseGrid.cellWidth // qmllint disable unqualified
                    height: verseGrid.cellHeight // qmllint disable unqualified
                    Cell {
                        objectName: "verse_" + (verseCell.index + 1)
                        anchors.fill: parent
                        anchors.margins: 6
                        labelSize: 15
                        text: verseCell.index + 1
                        selected: verseCell.index + 1 === picker.selectedVerse // qmllint disable unqualified
                        onClicked: picker.selectVerse(verseCell.index + 1) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
