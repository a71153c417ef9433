import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The message catalog, first page of the home shell: the title with the search action, and
// three tabs (Play, All, Years) that change only by a tap. A tab's page is built when it is
// shown and released when another is shown.
Page {
    id: page
    objectName: "messagePage"
    readonly property MessagePageState state: pageState
    // The space the home shell's mini player covers at the foot; the tabs' lists end above it.
    property real coveredFoot: 0

    MessagePageState { id: pageState }

    background: Rectangle { color: AppTheme.surface }

    header: Column {
        AppBar {
            width: parent.width
            title: S.play
            showBack: false
            centerTitle: true
            ToolButton {
                objectName: "messageSearchAction"
                Accessible.name: S.controlSearch
                contentItem: AppIcon { name: "search" }
                onClicked: pageState.openSearch()
            }
        }
        TabBar {
            id: tabs
            objectName: "messageTabs"
            width: parent.width
            currentIndex: pageState.currentTab
            Material.background: AppTheme.surface
            Material.accent: AppTheme.primary
            contentHeight: 44
            // The style's strip, with its indicator as wide as the current tab's label.
            contentItem: ListView {
                model: tabs.contentModel
                currentIndex: tabs.currentIndex
                spacing: tabs.spacing
                orientation: ListView.Horizontal
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.AutoFlickIfNeeded
                snapMode: ListView.SnapToItem
                highlightMoveDuration: 250
                highlightResizeDuration: 0
                highlightFollowsCurrentItem: true
                highlightRangeMode: ListView.ApplyRange
                preferredHighlightBegin: 48
                preferredHighlightEnd: width - 48
                highlight: Item {
                    z: 2
                    Rectangle {
                        objectName: "messageTabIndicator"
                        readonly property var tab: tabs.currentItem // qmllint disable unqualified
                        height: 2
                        width: tab ? tab.implicitContentWidth : parent.width
                        x: (parent.width - width) / 2
                        y: parent.height - height
                        color: tabs.Material.accentColor // qmllint disable unqualified
                    }
                }
            }
            // A count, not the array of texts: a language switch then relabels the same
            // buttons, where new ones would reset the highlighted tab to the first.
            Repeater {
                model: 3
                TabButton {
                    required property int index
                    objectName: "messageTab" + index
                    // own text: the message table's tab names
                    text: [S.play, S.all, S.years][index]
                    width: implicitWidth
                    font.pixelSize: 15
                    onClicked: pageState.tabTapped(index) // qmllint disable unqualified
                }
            }
        }
    }

    // The Play tab is the one the start shows; the other two are named by their files, so this
    // file does not load their types (and all they use) before the first frame.
    Loader {
        id: tabPage
        objectName: "messageTabPage"
        anchors.fill: parent
        active: pageState.currentTab === 0
        sourceComponent: Component { MessagePlaySetting { objectName: "messagePlaySetting"; coveredFoot: page.coveredFoot } } // qmllint disable unqualified
    }
    Loader {
        id: laterTab
        objectName: "messageLaterTabPage"
        anchors.fill: parent
        source: pageState.currentTab === 1 ? Router.pageUrl(Pages.messageListAll)
                : pageState.currentTab === 2 ? Router.pageUrl(Pages.messageListYear) : ""
        onLoaded: item.objectName = pageState.currentTab === 2 ? "messageListYear" : "messageListAll"
        Binding {
            target: laterTab.item
            property: "coveredFoot"
            value: page.coveredFoot
            when: laterTab.item !== null
        }
    }
}
