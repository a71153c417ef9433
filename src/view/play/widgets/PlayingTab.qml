import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The Playing tab of both player screens: cover, title and detail lines, seek bar, transport,
// and the row of repeat and shuffle (with the listened and favourite toggles for messages).
ScrollView {
    id: tab
    property bool hymn: false
    readonly property alias tabState: logic
    readonly property alias toggles: recordToggles

    contentWidth: availableWidth
    clip: true
    // What was stored meanwhile (a mark written elsewhere) shows each time the tab comes back.
    onVisibleChanged: if (visible) recordToggles.refresh()

    PlayingTabState {
        id: logic
        hymn: tab.hymn
    }

    MessageRecordToggles {
        id: recordToggles
        active: !tab.hymn
        category: logic.category
        number: logic.number
    }

    ColumnLayout {
        width: tab.availableWidth - 40
        x: 20
        spacing: 0

        Item { Layout.preferredHeight: 20 }

        Item {
            objectName: "currentArtWork"
            property string heroTag: "currentArtWork"
            readonly property real side: (Window.window ? Window.window.height : 800) * 0.2
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            visible: logic.showCover
            RoundedImage {
                id: art
                objectName: "playingCoverImage"
                anchors.fill: parent
                radius: 30
                source: ImageCache.coverSource(logic.artUri)
            }
        }

        Item { Layout.preferredHeight: 20 }

        Marquee {
            objectName: "titleMarquee"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: logic.title
            font.pixelSize: Application.font.pixelSize * 1.5
            color: AppTheme.onSurface
        }
        Repeater {
            model: logic.detailLines
            delegate: Label {
                required property int index
                required property string modelData
                objectName: "detailLine" + index
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                color: AppTheme.onSurface
            }
        }

        Item { Layout.preferredHeight: 90 }

        PlayerSeekBar {
            Layout.fillWidth: true
            positionMs: PageManager.progress.current
            bufferedMs: PageManager.progress.buffered
            totalMs: PageManager.progress.total
            positionText: logic.positionText
            totalText: logic.totalText
            onSeekRequested: (ms) => logic.seekTo(ms)
        }

        Item { Layout.preferredHeight: 20 }

        ControlButtons {
            objectName: "playingControls"
            Layout.alignment: Qt.AlignHCenter
            mini: false
            buttons: ["Previous", "Play/Pause", "Next"]
        }

        RowLayout {
            objectName: "playingRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            Repeater {
                model: logic.rowButtons
                delegate: Item {
                    id: rowButton
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    ToolButton {
                        objectName: rowButton.modelData + "Button"
                        Accessible.name: rowButton.modelData === "repeat" ? S.controlRepeat
                                       : rowButton.modelData === "shuffle" ? S.controlShuffle
                                       : rowButton.modelData === "listened" ? S.listened : S.AMFavorites
                        anchors.centerIn: parent
                        contentItem: AppIcon {
                            name: rowButton.modelData === "repeat" ? (logic.repeatsOne ? "repeat_one" : "repeat") // qmllint disable unqualified
                                : rowButton.modelData === "shuffle" ? "shuffle"
                                : rowButton.modelData === "listened" ? "note_add"
                                : recordToggles.favorite ? "favorite" : "favorite_border"
                            color: rowButton.modelData === "repeat" ? (logic.repeatGrey ? "#9E9E9E" : AppTheme.onSurface) // qmllint disable unqualified
                                 : rowButton.modelData === "shuffle" ? (logic.shuffleGrey ? "#9E9E9E" : AppTheme.onSurface)
                                 : rowButton.modelData === "listened" ? (recordToggles.listened ? "#2196F3" : AppTheme.onSurface)
                                 : recordToggles.favorite ? "#F44336" : AppTheme.onSurface
                        }
                        onClicked: {
                            if (rowButton.modelData === "repeat")
                                logic.pressRepeat() // qmllint disable unqualified
                            else if (rowButton.modelData === "shuffle")
                                logic.pressShuffle()
                            else if (rowButton.modelData === "listened")
                                recordToggles.toggleListened()
                            else
                                recordToggles.toggleFavorite()
                        }
                    }
                }
            }
        }

        Item { Layout.preferredHeight: 20 }
    }
}
