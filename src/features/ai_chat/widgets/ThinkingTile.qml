import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The model's thinking of one answer, collapsed at first. Its text is shown through its pieces,
// each laid out on its own, so a growing thinking lays out only its last piece, and nothing at
// all while collapsed.
ColumnLayout {
    id: tile
    property TextPieceModel pieces: null
    property bool streaming: false
    property bool expanded: false
    spacing: 0

    ItemDelegate {
        objectName: "thinkingHeader"
        Accessible.name: tile.streaming ? S.thinking : S.CompleteThinking
        Layout.fillWidth: true
        leftPadding: 8
        rightPadding: 8
        onClicked: tile.expanded = !tile.expanded
        contentItem: RowLayout {
            spacing: 8
            AppIcon {
                name: tile.streaming ? "autorenew" : "psychology"
                size: 20
                color: AppTheme.onSurfaceVariant
            }
            Label {
                objectName: "thinkingLabel"
                text: tile.streaming ? S.thinking : S.CompleteThinking
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                color: AppTheme.onSurfaceVariant
            }
            BusyIndicator {
                objectName: "thinkingSpinner"
                visible: tile.streaming
                running: tile.streaming
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                padding: 0
            }
            Item { Layout.fillWidth: true }
            AppIcon {
                name: tile.expanded ? "expand_less" : "expand_more"
                size: 20
                color: AppTheme.onSurfaceVariant
            }
        }
    }
    Loader {
        active: tile.expanded
        visible: active
        Layout.fillWidth: true
        sourceComponent: Rectangle {
            objectName: "thinkingBody"
            implicitHeight: thinkingText.implicitHeight + 24
            radius: 8
            color: AppTheme.surfaceContainer
            Column {
                id: thinkingText
                objectName: "thinkingText"
                x: 12
                y: 12
                width: parent.width - 24
                Repeater {
                    model: tile.pieces // qmllint disable unqualified
                    delegate: Label {
                        required property var model
                        objectName: "thinkingPiece"
                        width: thinkingText.width // qmllint disable unqualified
                        text: model.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        lineHeight: 1.6
                        color: AppTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
