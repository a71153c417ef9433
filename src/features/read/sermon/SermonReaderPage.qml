import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// Reading the sermons of one language: the bar with search, list and menu, and the reader view
// of the sermon chosen.
Page {
    id: page
    objectName: "sermonReaderPage"
    property string lang: "zh"
    property string dateCode
    property int block: -1
    readonly property alias pageState: ps
    readonly property Item readerView: viewHost.count > 0 ? viewHost.itemAt(0) : null
    readonly property var tx: ps.texts

    SermonReaderPageState {
        id: ps
        lang: page.lang
        dateCode: page.dateCode
        block: page.block
    }
    Component.onCompleted: ps.start()

    function openLibrary() {
        Router.pushPage(Pages.sermonLibrary,
                        { lang: ps.lang, chosen: (code, blk) => ps.openTarget(code, blk) })
    }
    function openSearch() {
        Router.pushPage(Pages.sermonSearch,
                        { lang: ps.lang, dateCode: ps.sermonDateCode,
                          chosen: (code, blk) => ps.openTarget(code, blk) })
    }

    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        startMargin: 0
        endMargin: 4
        spacing: 0
        onBackClicked: Router.pop()
        titleContent: Label {
            objectName: "sermonPageTitle"
            Layout.fillWidth: true
            text: ps.barTitle
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: AppTheme.onSurface
        }
        TipButton {
            objectName: "sermonSearchButton"
            contentItem: AppIcon { name: "search" }
            tip: page.tx.readerSearch
            onClicked: page.openSearch()
        }
        TipButton {
            objectName: "sermonListButton"
            contentItem: AppIcon { name: "list" }
            tip: page.tx.sermonList
            onClicked: page.openLibrary()
        }
        TipButton {
            objectName: "sermonMenuButton"
            contentItem: AppIcon { name: "more_vert" }
            tip: page.tx.functions
            onClicked: menu.open()
            Menu {
                id: menu
                objectName: "sermonMenu"
                y: parent.height
                MenuItem {
                    objectName: "menuBookmarks"
                    text: page.tx.bookmarks
                    onTriggered: bookmarks.openFor(ps.lang)
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "menuFontSmaller"
                    text: page.tx.fontMinus
                    onTriggered: ps.adjustFontSize(-1)
                }
                MenuItem {
                    objectName: "menuFontLarger"
                    text: page.tx.fontPlus
                    onTriggered: ps.adjustFontSize(1)
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: ps.loading
        running: visible
    }

    ColumnLayout {
        objectName: "sermonPageError"
        visible: !ps.loading && ps.errorText !== ""
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cloud_download"; size: 48; color: AppTheme.onSurfaceVariant }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: ps.errorText
            textFormat: Text.PlainText
            color: AppTheme.onSurface
        }
        OutlinedButton {
            objectName: "sermonPageRetry"
            Layout.alignment: Qt.AlignHCenter
            text: page.tx.retry
            onClicked: ps.retry()
        }
    }

    ColumnLayout {
        objectName: "sermonPageEmpty"
        visible: !ps.loading && ps.errorText === "" && !ps.hasSermon
        anchors.centerIn: parent
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "menu_book"; size: 48; color: AppTheme.onSurfaceVariant }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.tx.noSermon
            color: AppTheme.onSurfaceVariant
        }
        OutlinedButton {
            objectName: "sermonOpenList"
            Layout.alignment: Qt.AlignHCenter
            text: "打开讲道列表"
            icon.source: "image://icon/filled/list"
            icon.width: 18
            icon.height: 18
            onClicked: page.openLibrary()
        }
    }

    // A new key (another sermon or target, also the same one again) makes a fresh view; a new
    // text size keeps the view and its place.
    Repeater {
        id: viewHost
        model: !ps.loading && ps.errorText === "" && ps.hasSermon ? [ps.viewKey] : []
        delegate: SermonReaderView {
            // The page's content area, below its header: the page's own height would reach
            // the header's height past the window's foot.
            width: viewHost.parent ? viewHost.parent.width : 0 // qmllint disable unqualified
            height: viewHost.parent ? viewHost.parent.height : 0 // qmllint disable unqualified
            dateCode: ps.sermonDateCode // qmllint disable unqualified
            lang: ps.lang // qmllint disable unqualified
            initialBlock: ps.viewBlock // qmllint disable unqualified
            fontSize: ps.fontSize // qmllint disable unqualified
        }
    }

    SermonBookmarksSheet {
        id: bookmarks
        onPicked: (code, blk) => ps.openTarget(code, blk)
    }
}
