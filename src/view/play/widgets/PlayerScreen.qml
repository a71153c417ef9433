import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The frame both player screens share: the app bar with the collapse button, the tab strip and
// the settings button; the three tabs below it, changed only through the strip.
Page {
    id: screen
    property int kind: PlayerScreenState.Message
    property Component playingTab
    property Component browseTab
    property string lyricTabFile
    property Component editStyle

    readonly property alias screenState: playerState
    readonly property alias currentTab: tabs.currentIndex
    function showTab(i) { tabs.currentIndex = i }
    function openEditStyle() { editDialog.open() }

    PlayerScreenState {
        id: playerState
        kind: screen.kind
        dark: AppTheme.dark
        // A property named like a handler: the engine binds it, as it exists; Qt 6.4's lint takes a handler.
        onPrimaryContainer: AppTheme.onPrimaryContainer // qmllint disable unqualified
        fontFamily: AppTheme.fontFamily
    }

    header: AppBar {
        endMargin: 4
        spacing: 5
        backIcon: "expand_more"
        backIconOutlined: true
        backName: S.controlCollapse
        backObjectName: "collapseButton"
        onBackClicked: Router.pop()
        // The strip scrolls sideways when its tabs do not fit (long labels, a narrow window);
        // while they fit they sit in the middle.
        titleContent: Flickable {
            id: tabScroller
            objectName: "tabScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: Math.max(width, tabs.width)
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: tabs.width > width
            Row {
                id: tabs
                objectName: "tabStrip"
                property int currentIndex: 0
                x: Math.max(0, (tabScroller.width - width) / 2)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: playerState.tabLabels
                    delegate: ToolButton {
                        required property int index
                        required property string modelData
                        objectName: "tab" + index
                        // own text: the message table's tab names
                        text: modelData
                        font.pixelSize: 16
                        Material.foreground: tabs.currentIndex === index ? AppTheme.primary // qmllint disable unqualified
                                                                         : AppTheme.onSurfaceVariant
                        onClicked: tabs.currentIndex = index // qmllint disable unqualified
                    }
                }
            }
        }
        ToolButton {
            objectName: "settingsButton"
            Accessible.name: S.controlSettings
            contentItem: AppIcon { name: "settings" }
            onClicked: editDialog.open()
        }
    }

    StackLayout {
        id: pages
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        onCurrentIndexChanged: if (currentIndex === 2) browseLoader.active = true

        Loader {
            objectName: "playingTab"
            sourceComponent: screen.playingTab
        }
        // Not kept alive: made when shown, released when another tab is shown.
        Loader {
            id: lyricLoader
            objectName: "lyricTab"
            active: pages.currentIndex === 1
            Component.onCompleted: {
                // Until the lyric view is there the tab shows a placeholder.
                if (Router.pageExists(screen.lyricTabFile))
                    source = Router.pageUrl(screen.lyricTabFile)
                else
                    sourceComponent = lyricPlaceholder
            }
            Binding {
                target: lyricLoader.item
                property: "lyricStyle"
                value: playerState.lyricStyle
                when: lyricLoader.status === Loader.Ready && String(lyricLoader.source) !== ""
            }
        }
        // Kept alive once made, with its content and scroll position.
        Loader {
            id: browseLoader
            objectName: "browseTab"
            active: false // switched on for good the first time the tab is shown
            sourceComponent: screen.browseTab
        }
    }

    Component {
        id: lyricPlaceholder
        Item {
            objectName: "lyricPlaceholder"
            Label {
                anchors.centerIn: parent
                text: "To be edited, welcome to join us"
                color: "grey"
                font.pixelSize: 18
            }
        }
    }

    // The edit-style dialog: a panel in the middle of the screen. A back request or a tap beside
    // the panel closes it, except within its first 600 ms, when such a request is dropped.
    GuardedPopup {
        id: editDialog
        objectName: "editStyleDialog"

        layers: [
            MouseArea {
                objectName: "editStyleBarrier"
                anchors.fill: parent
                onClicked: editDialog.requestBack()
            },
            Rectangle {
                objectName: "editStylePanel"
                anchors.centerIn: parent
                width: parent.width * 0.8
                height: parent.height * 0.8
                radius: 16
                color: Qt.rgba(1, 1, 1, 0.6)
                MouseArea { anchors.fill: parent } // a tap on the panel is not a tap beside it
                Loader {
                    objectName: "editStyleContent"
                    anchors.fill: parent
                    anchors.margins: 16
                    active: editDialog.opened || editDialog.visible
                    sourceComponent: screen.editStyle
                    onLoaded: {
                        item.style = playerState.lyricStyle
                        item.styleEdited.connect(playerState.applyEditedStyle)
                    }
                }
            }
        ]
    }
}
