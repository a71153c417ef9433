import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The Play tab: the five entries, random play over the whole catalog, and the listening
// progress of the current message language.
Flickable {
    id: tab
    readonly property MessagePlaySettingState state: tabState
    // Space after the end for what floats over the tab's foot (the home shell's mini player).
    property real coveredFoot: 0
    bottomMargin: coveredFoot
    contentHeight: column.implicitHeight + 90
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    MessagePlaySettingState { id: tabState }
    Component.onCompleted: tabState.countMessages()

    ColumnLayout {
        id: column
        width: tab.width
        spacing: 0

        Repeater {
            model: [
                { text: S.kjv, icon: "outlined_flag" },
                { text: S.hymns, icon: "outlined_flag" },
                { text: S.MyFavorites, icon: "favorite_border" },
                { text: S.myPlaylists, icon: "playlist_play" },
                { text: S.recentlyPlayed, icon: "history" }
            ]
            ItemDelegate {
                id: entry
                required property int index
                required property var modelData
                objectName: "playEntry" + index
                Accessible.name: modelData.text
                Layout.fillWidth: true
                leftPadding: 16
                rightPadding: 12
                contentItem: RowLayout {
                    spacing: 14
                    AppIcon { name: entry.modelData.icon; color: AppTheme.primary }
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        color: AppTheme.onSurface
                    }
                    AppIcon { name: "arrow_forward_ios"; size: 16; color: AppTheme.onSurfaceVariant }
                }
                onClicked: tabState.openEntry(index) // qmllint disable unqualified
                Hairline {
                    visible: entry.index < 4
                    anchors { left: parent.left; leftMargin: 50; right: parent.right; bottom: parent.bottom }
                }
            }
        }

        Item { Layout.preferredHeight: 15 }

        Rectangle {
            Layout.fillWidth: true
            Layout.margins: 10
            implicitHeight: 76
            radius: 10
            color: AppTheme.surfaceContainerLow
            Button {
                objectName: "randomPlayButton"
                anchors.centerIn: parent
                text: S.clickToPlay
                // The scheme's filled-button pair: its label reads in both themes (the style's
                // white on the dark theme's light primary did not).
                Material.background: AppTheme.primary
                Material.foreground: AppTheme.onPrimary
                Material.elevation: 5
                // Its shadow is drawn from the frame after the first one: the layer and the
                // shadow's effect would hold the start's first frame up.
                background.layer.enabled: FirstFrame.drawn && enabled
                onClicked: tabState.playMessages()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.margins: 10
            implicitHeight: progressColumn.implicitHeight + 24
            radius: 10
            color: AppTheme.surfaceContainerLow
            ColumnLayout {
                id: progressColumn
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                spacing: 8
                Label {
                    objectName: "progressText"
                    Layout.fillWidth: true
                    text: tabState.progressText
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    elide: Text.ElideRight
                    color: AppTheme.onSurface
                }
                ProgressBar {
                    objectName: "progressBar"
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    value: tabState.barValue
                }
            }
        }
    }
}
