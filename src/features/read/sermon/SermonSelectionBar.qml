import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Above the text while a selection stands: bookmark, copy, cancel, then the colour swatches
// (4, 3, 1, 2, 5) and the colourless one.
Rectangle {
    id: bar
    property SermonReaderState readerState
    readonly property var tx: readerState ? readerState.texts : ({})
    objectName: "sermonSelectionBar"
    color: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.08)
    implicitHeight: column.implicitHeight + 12

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                id: bookmarkButton
                objectName: "sermonBookmarkButton"
                readonly property bool marked: bar.readerState ? bar.readerState.startBookmarked : false
                readonly property color tint: marked ? "#ff5252" : AppTheme.primary
                contentItem: Row {
                    spacing: 4
                    AppIcon { name: "bookmark"; size: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; color: bookmarkButton.tint; visible: bookmarkButton.marked }
                    AppIcon { name: "bookmark_border"; size: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; color: bookmarkButton.tint; visible: !bookmarkButton.marked }
                    Label {
                        objectName: "sermonBookmarkLabel"
                        text: !bar.readerState ? "" : bookmarkButton.marked ? bar.tx.cancelBookmark : bar.tx.bookmark
                        textFormat: Text.PlainText
                        color: bookmarkButton.tint
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: bar.readerState.toggleSelectedBookmark()
            }
            ToolButton {
                objectName: "sermonCopyButton"
                contentItem: Row {
                    spacing: 4
                    AppIcon { name: "content_copy"; size: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.primary }
                    Label {
                        text: bar.readerState ? bar.tx.copy : ""
                        textFormat: Text.PlainText
                        color: AppTheme.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: bar.readerState.copySelectedText()
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "sermonCancelSelection"
                contentItem: Row {
                    spacing: 4
                    AppIcon { name: "close"; size: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; color: "grey" }
                    Label {
                        text: bar.readerState ? bar.tx.cancel : ""
                        textFormat: Text.PlainText
                        color: "grey"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: bar.readerState.cancelSelection()
            }
        }
        Row {
            Layout.leftMargin: 8
            spacing: 10
            Repeater {
                model: bar.readerState ? bar.readerState.swatchOrder : []
                delegate: RoundButton {
                    id: swatch
                    required property int modelData
                    objectName: "sermonSwatch:" + modelData
                    width: 32
                    height: 32
                    padding: 0
                    // 32 across as drawn: the style's round button would inset its face by 6.
                    leftInset: 0; rightInset: 0; topInset: 0; bottomInset: 0
                    enabled: bar.readerState && !bar.readerState.applyingHighlight // qmllint disable unqualified
                    background: Rectangle {
                        radius: 16
                        color: bar.readerState ? bar.readerState.swatchColor(swatch.modelData) : "transparent" // qmllint disable unqualified
                        border.color: Qt.rgba(0, 0, 0, 0.26)
                        border.width: 1
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: "Highlight"
                    Accessible.name: "Highlight"
                    onClicked: bar.readerState.applyHighlightColor(modelData) // qmllint disable unqualified
                }
            }
            RoundButton {
                objectName: "sermonSwatch:0"
                width: 32
                height: 32
                padding: 0
                leftInset: 0; rightInset: 0; topInset: 0; bottomInset: 0
                enabled: bar.readerState && !bar.readerState.applyingHighlight
                background: Rectangle {
                    radius: 16
                    color: AppTheme.surface
                    border.color: "grey"
                    border.width: 1.4
                }
                contentItem: AppIcon { name: "close"; size: 14; color: "grey" }
                ToolTip.visible: hovered
                ToolTip.text: "Colorless"
                Accessible.name: "Colorless"
                onClicked: bar.readerState.applyHighlightColor(0)
            }
        }
    }
}
