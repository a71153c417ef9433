import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate.

// Above a reader's text while a selection stands, the same in both readers: bookmark, copy,
// cancel, then the highlight swatches in the bar's order and the colourless one. The reader
// gives the labels in its reading language and does what the buttons ask.
Rectangle {
    id: bar

    // Whether the selection's first place has a bookmark: the button then offers to remove it.
    property bool marked: false
    // {colorId, color} each, in the order offered.
    property var swatches: []
    property bool swatchesEnabled: true
    property string bookmarkText
    property string cancelBookmarkText
    property string copyText
    property string cancelText
    property string highlightTip
    property string colorlessTip
    // The Material red accent, the readers' one colour for a bookmarked selection (the sermon
    // text's bookmark mark is drawn in it too).
    property color markedColor: "#ff5252"
    property color cancelColor: "#616161"

    signal bookmarkClicked()
    signal copyClicked()
    signal cancelClicked()
    // 0: no colour (the colourless swatch).
    signal colorChosen(int colorId)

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
        enabled: bar.swatchesEnabled // qmllint disable unqualified
        ToolTip.text: colorless ? bar.colorlessTip : bar.highlightTip // qmllint disable unqualified
        Accessible.name: colorless ? bar.colorlessTip : bar.highlightTip // qmllint disable unqualified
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
                text: bar.marked ? bar.cancelBookmarkText : bar.bookmarkText
                iconName: bar.marked ? "bookmark" : "bookmark_border"
                tint: bar.marked ? bar.markedColor : AppTheme.primary
                onClicked: bar.bookmarkClicked()
            }
            BarButton {
                objectName: "selectionCopy"
                text: bar.copyText
                iconName: "content_copy"
                tint: AppTheme.primary
                onClicked: bar.copyClicked()
            }
            Item { Layout.fillWidth: true }
            BarButton {
                objectName: "selectionCancel"
                text: bar.cancelText
                iconName: "close"
                tint: bar.cancelColor
                onClicked: bar.cancelClicked()
            }
        }
        Row {
            Layout.leftMargin: 8
            Layout.bottomMargin: 4
            spacing: 10
            Repeater {
                model: bar.swatches
                delegate: Swatch {
                    required property var modelData
                    objectName: "swatch" + modelData.colorId
                    fill: modelData.color
                    onClicked: bar.colorChosen(modelData.colorId) // qmllint disable unqualified
                }
            }
            Swatch {
                objectName: "swatchNone"
                colorless: true
                onClicked: bar.colorChosen(0)
            }
        }
    }
}
