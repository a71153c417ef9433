import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The hymns: two tabs, all hymns and albums, switched by a tap only (the selected one on a
// filled box), with the mini player over both.
Page {
    id: page
    objectName: "hymnView"
    property int currentTab: 0

    background: Rectangle { color: AppTheme.surface }

    header: Column {
        AppBar {
            width: parent.width
            title: S.hymns
            centerTitle: true
            showBack: true
            onBackClicked: Router.pop()
        }
        Row {
            objectName: "hymnTabs"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            bottomPadding: 6
            Repeater {
                model: [S.all, S.album]
                AbstractButton {
                    id: tab
                    required property int index
                    required property string modelData
                    readonly property bool selected: page.currentTab === index // qmllint disable unqualified
                    objectName: "hymnTab" + index
                    Accessible.name: modelData
                    implicitWidth: contentItem.implicitWidth + 32
                    implicitHeight: 34
                    background: Rectangle {
                        radius: 17
                        color: tab.selected ? AppTheme.primaryContainer : "transparent"
                    }
                    contentItem: Label {
                        text: tab.modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 15
                        font.weight: tab.selected ? Font.DemiBold : Font.Normal
                        color: tab.selected ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
                    }
                    onClicked: page.currentTab = index // qmllint disable unqualified
                }
            }
        }
    }

    Loader {
        id: tabPage
        objectName: "hymnTabPage"
        anchors.fill: parent
        anchors.bottomMargin: mini.height
        sourceComponent: page.currentTab === 0 ? allTab : albumTab
    }

    Component { id: allTab; HymnListAll {} }
    Component { id: albumTab; HymnAlbum {} }

    MiniPlayer {

        blurSource: tabPage
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        openOnTap: true
        heroTag: "hymn"
    }
}
