import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// One hymn: its score or its lyric in two tabs, a row of player buttons (which do nothing) and
// the projection mode in the top bar.
Page {
    id: page
    objectName: "hymnDetailPage"
    property var item: ({})
    property int currentTab: 0
    readonly property HymnDetailState detail: detailState

    HymnDetailState { id: detailState; item: page.item }

    background: Rectangle { color: AppTheme.surface }

    header: Column {
        AppBar {
            width: parent.width
            title: detailState.barTitle
            showBack: true
            onBackClicked: Router.pop()
            TipButton {
                objectName: "projectionButton"
                contentItem: AppIcon { name: "tv" }
                tip: "聚会投屏模式"
                onClicked: Router.pushPage(Pages.hymnProjection,
                                           { hymnTitle: detailState.title, lyric: detailState.projectionLyric })
            }
        }
        TabBar {
            id: tabs
            objectName: "hymnDetailTabs"
            width: parent.width
            currentIndex: page.currentTab
            Material.background: AppTheme.surface
            Material.accent: AppTheme.primary
            TabButton {
                objectName: "scoreTab"
                text: "歌谱"
                contentItem: Item {
                    implicitWidth: 96
                    implicitHeight: 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon { name: "image"; size: 20; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: "歌谱"; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.onSurface }
                    }
                }
                onClicked: page.currentTab = 0
            }
            TabButton {
                objectName: "lyricTab"
                text: "歌词"
                contentItem: Item {
                    implicitWidth: 96
                    implicitHeight: 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon { name: "music_note"; size: 20; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: "歌词"; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.onSurface }
                    }
                }
                onClicked: page.currentTab = 1
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.currentTab

            HymnScoreView {
                address: detailState.scoreAddress
            }

            Flickable {
                id: lyricFlick
                contentWidth: width
                contentHeight: lyricLabel.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Label {
                    id: lyricLabel
                    objectName: "detailLyricText"
                    x: 24
                    y: 24
                    width: lyricFlick.width - 48
                    text: detailState.projectionLyric !== "" ? detailState.projectionLyric : "暂无歌词文本"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 18
                    lineHeight: 1.6
                    color: AppTheme.onSurface
                }
            }
        }

        Rectangle {
            objectName: "playerButtonBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            color: AppTheme.surfaceContainerHighest
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "detailPrevious"
                    Accessible.name: S.controlPrevious
                    Layout.alignment: Qt.AlignCenter
                    contentItem: AppIcon { name: "skip_previous"; size: 30 }
                }
                RoundButton {
                    objectName: "detailPlay"
                    Accessible.name: S.controlPlay
                    Layout.alignment: Qt.AlignCenter
                    implicitWidth: 48
                    implicitHeight: 48
                    Material.background: AppTheme.primaryContainer
                    contentItem: AppIcon { name: "play_arrow"; size: 26; color: AppTheme.onPrimaryContainer }
                }
                ToolButton {
                    objectName: "detailNext"
                    Accessible.name: S.controlNext
                    Layout.alignment: Qt.AlignCenter
                    contentItem: AppIcon { name: "skip_next"; size: 30 }
                }
            }
        }
    }
}
