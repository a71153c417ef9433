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
            // Each piece sits below the one before, drawn or not: the pieces far outside the window
            // are hidden, so the scene graph keeps only what can be seen of a long thinking.
            Item {
                id: thinkingText
                objectName: "thinkingText"
                x: 12
                y: 12
                width: parent.width - 24
                implicitHeight: pieceRepeater.count > 0 && pieceRepeater.last
                                ? pieceRepeater.last.y + pieceRepeater.last.height : 0
                Repeater {
                    id: pieceRepeater
                    // The last piece, found again whenever pieces come or go.
                    property Item last: null
                    function findLast() {
                        last = count > 0 ? itemAt(count - 1) : null
                    }
                    model: tile.pieces // qmllint disable unqualified
                    onCountChanged: findLast()
                    onItemAdded: findLast()
                    onItemRemoved: findLast()
                    delegate: Label {
                        id: piece
                        required property var model
                        required property int index
                        readonly property Item previous: index > 0 ? pieceRepeater.itemAt(index - 1) : null // qmllint disable unqualified
                        objectName: "thinkingPiece"
                        y: previous ? previous.y + previous.height : 0
                        width: thinkingText.width // qmllint disable unqualified
                        visible: near.near
                        text: model.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        lineHeight: 1.6
                        color: AppTheme.onSurfaceVariant
                        NearWindow { id: near }
                    }
                }
            }
        }
    }
}
