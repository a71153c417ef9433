import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Verses of one version holding a typed text, in the whole Bible, the Old or the New
// Testament; a hit goes there in the reader that opened the page.
Page {
    id: page
    objectName: "bibleSearchPage"
    property string version: "ckjv"
    // The reader to send the chosen verse to.
    property BibleReaderState reader

    function choose(book, chapterNumber, verseNumber) {
        if (page.reader)
            page.reader.gotoChapter(book, chapterNumber, verseNumber)
        Router.pop()
    }

    background: Rectangle { color: AppTheme.surface }

    // The page's texts (the tabs hold the searches).
    BibleSearchState { id: labels }

    header: ColumnLayout {
        spacing: 0
        AppBar {
            Layout.fillWidth: true
            title: labels.titleFor(page.version)
            showBack: Router.canPop
            onBackClicked: Router.pop()
        }
        TabBar {
            id: tabs
            Layout.fillWidth: true
            Repeater {
                model: ["all", "ot", "nt"]
                TabButton {
                    required property int index
                    required property string modelData
                    objectName: "searchTab" + index
                    // own text: the tab names of the page's table
                    text: labels.labelFor(modelData) // qmllint disable unqualified
                }
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        BibleSearchTab { version: page.version; scope: "all"; focusField: true; onChosen: (b, c, v) => page.choose(b, c, v) }
        BibleSearchTab { version: page.version; scope: "ot"; onChosen: (b, c, v) => page.choose(b, c, v) }
        BibleSearchTab { version: page.version; scope: "nt"; onChosen: (b, c, v) => page.choose(b, c, v) }
    }
}
