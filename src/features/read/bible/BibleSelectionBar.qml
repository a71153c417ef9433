import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate.

// Above the verse list while verses are selected: bookmark, copy, cancel, and the five
// highlight swatches (4, 3, 1, 2, 5) then the colourless one.
Rectangle {
    id: bar
    objectName: "bibleSelectionBar"
    required property BibleReaderState reader
    readonly property var tx: reader.texts
    readonly property color red: "#E53935"

    color: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.08)
    implicitHeight: column.implicitHeight + 12

    component BarButton: Button {
        id: button
        property string iconName
        property color tint
        flat: true
        leftPadding: 8
        rightPadding: 8
        contentItem: RowLayout {
            spacing: 6
            AppIcon { name: button.iconName; size: 18; color: button.tint }
            Label { textFormat: Text.PlainText; text: button.text; color: button.tint }
        }
    }

    component Swatch: AbstractButton {
        id: swatch
        property color fill
        property bool colorless: false
        width: 32
        height: 32
        ToolTip.text: colorless ? bar.tx.colorless : bar.tx.highlight // qmllint disable unqualified
        Accessible.name: colorless ? bar.tx.colorless : bar.tx.highlight // qmllint disable unqualified
        ToolTip.visible: hovered
        background: Rectangle {
            radius: 16
            color: swatch.colorless ? AppTheme.surface : swatch.fill
            border.width: swatch.colorless ? 1.4 : 1.0
            border.color: swatch.colorless ? "#9E9E9E" : Qt.rgba(0, 0, 0, 0.26)
            opacity: swatch.pressed ? 0.7 : 1
        }
        contentItem: AppIcon { visible: swatch.colorless; name: "close"; size: 16; color: "#616161" }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            BarButton {
                objectName: "selectionBookmark"
                text: bar.reader.startBookmarked ? bar.tx.cancelBookmark : bar.tx.bookmark
                iconName: bar.reader.startBookmarked ? "bookmark" : "bookmark_border"
                tint: bar.reader.startBookmarked ? bar.red : AppTheme.primary
                onClicked: bar.reader.toggleSelectedBookmark()
            }
            BarButton {
                objectName: "selectionCopy"
                text: bar.tx.copy
                iconName: "content_copy"
                tint: AppTheme.primary
                onClicked: bar.reader.copySelectedText()
            }
            Item { Layout.fillWidth: true }
            BarButton {
                objectName: "selectionCancel"
                text: bar.tx.cancel
                iconName: "close"
                tint: "#616161"
                onClicked: bar.reader.cancelSelection()
            }
        }
        Row {
            Layout.leftMargin: 8
            Layout.bottomMargin: 4
            spacing: 10
            Repeater {
                model: bar.reader.swatches()
                delegate: Swatch {
                    required property var modelData
                    objectName: "swatch" + modelData.colorId
                    fill: modelData.color
                    onClicked: bar.reader.applyHighlightColor(modelData.colorId) // qmllint disable unqualified
                }
            }
            Swatch {
                objectName: "swatchNone"
                colorless: true
                onClicked: bar.reader.applyHighlightColor(0)
            }
        }
    }
}
