import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The frame both player screens share: the app bar with the collapse button, the tab strip and
// the settings button; the three tabs below it, changed only through the strip.
Page {
    id: screen
    property int kind: PlayerScreenModel.Message
    property Component playingTab
    property Component browseTab
    property string lyricTabFile
    property Component editStyle

    readonly property alias model: screenModel
    readonly property alias currentTab: tabs.currentIndex
    function showTab(i) { tabs.currentIndex = i }
    function openEditStyle() { editDialog.open() }

    PlayerScreenModel {
        id: screenModel
        kind: screen.kind
        dark: AppTheme.dark
        onPrimaryContainer: AppTheme.onPrimaryContainer
        fontFamily: AppTheme.fontFamily
    }

    header: ToolBar {
        Material.background: AppTheme.surface
        Material.foreground: AppTheme.onSurface
        Material.elevation: 0
        implicitHeight: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            ToolButton {
                objectName: "collapseButton"
                contentItem: PlayerIcon { name: "expand_more" }
                onClicked: Router.pop()
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Row {
                    id: tabs
                    objectName: "tabStrip"
                    property int currentIndex: 0
                    anchors.centerIn: parent
                    spacing: 4
                    Repeater {
                        model: screenModel.tabLabels
                        delegate: ToolButton {
                            required property int index
                            required property string modelData
                            objectName: "tab" + index
                            text: modelData
                            font.pixelSize: 16
                            Material.foreground: tabs.currentIndex === index ? AppTheme.primary
                                                                             : AppTheme.onSurfaceVariant
                            onClicked: tabs.currentIndex = index
                        }
                    }
                }
            }
            ToolButton {
                objectName: "settingsButton"
                contentItem: PlayerIcon { name: "settings" }
                onClicked: editDialog.open()
            }
        }
    }

    StackLayout {
        id: pages
        anchors.fill: parent
        currentIndex: tabs.currentIndex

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
                value: screenModel.lyricStyle
                when: lyricLoader.item && ("lyricStyle" in lyricLoader.item)
            }
        }
        // Kept alive once made, with its content and scroll position.
        Loader {
            id: browseLoader
            objectName: "browseTab"
            property bool made: false
            active: made || pages.currentIndex === 2
            onLoaded: made = true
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

    Popup {
        id: editDialog
        objectName: "editStyleDialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: parent ? parent.width * 0.8 : 300
        height: parent ? parent.height * 0.8 : 400
        padding: 16
        background: Rectangle { color: Qt.rgba(1, 1, 1, 0.6); radius: 16 }
        // A back request or a tap outside closes the dialog, except within its first 600 ms:
        // such a request is dropped.
        property bool guardOpen: true
        Timer { id: guardTimer; interval: 600; onTriggered: editDialog.guardOpen = false }
        closePolicy: guardOpen ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        onAboutToShow: { guardOpen = true; guardTimer.restart() }
        contentItem: Loader {
            objectName: "editStyleContent"
            active: editDialog.opened || editDialog.visible
            sourceComponent: screen.editStyle
            onLoaded: {
                item.style = screenModel.lyricStyle
                item.styleEdited.connect(screenModel.applyEditedStyle)
            }
        }
    }
}
