import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Searching the sermons of one language: all of them, and the open one when there is one. A
// hit closes the page with its date code and block.
Page {
    id: page
    objectName: "sermonSearchPage"
    property string lang: "zh"
    property string dateCode
    // Called with (date code, block) when a hit is tapped.
    property var chosen: null
    readonly property alias searchState: ss
    readonly property var tx: ss.texts

    SermonSearchState {
        id: ss
        lang: page.lang
        dateCode: page.dateCode
    }
    Component.onCompleted: ss.start()

    function openHit(code, blk) {
        const done = page.chosen
        Router.pop()
        if (done)
            done(code, blk)
    }

    background: Rectangle { color: AppTheme.surface }
    header: ColumnLayout {
        spacing: 0
        AppBar {
            Layout.fillWidth: true
            title: page.tx.searchTitle
            onBackClicked: Router.pop()
        }
        TabBar {
            id: tabs
            objectName: "sermonSearchTabs"
            Layout.fillWidth: true
            visible: ss.hasSermonTab
            TabButton { objectName: "tabAll"; text: page.tx.tabAllSermons }
            TabButton { objectName: "tabThis"; text: page.tx.tabThisSermon }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: ss.hasSermonTab ? tabs.currentIndex : 0
        SermonSearchTab {
            objectName: "searchTabAll"
            tab: ss.allTab
            searchState: ss
            allTab: true
            onHitTapped: (code, blk) => page.openHit(code, blk)
        }
        SermonSearchTab {
            objectName: "searchTabThis"
            tab: ss.sermonTab
            searchState: ss
            allTab: false
            onHitTapped: (code, blk) => page.openHit(code, blk)
        }
    }
}
