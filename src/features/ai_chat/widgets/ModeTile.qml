import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// One of the two ways to get a user id, selectable.
ItemDelegate {
    id: tile
    property bool selected: false
    property string iconName
    property string title
    Accessible.name: title
    property string subtitle
    property color tint: AppTheme.primary
    property color fill: AppTheme.primaryContainer
    property string badge
    leftPadding: 14
    rightPadding: 14
    topPadding: 12
    bottomPadding: 12
    background: Rectangle {
        radius: 12
        color: tile.selected ? tile.fill : "transparent"
        border.width: tile.selected ? 2 : 1
        border.color: tile.selected ? tile.tint : AppTheme.outlineVariant
    }
    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 12
        AppIcon { name: tile.iconName; color: tile.tint }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; textFormat: Text.PlainText; text: tile.title; font.bold: true; color: AppTheme.onSurface }
            Label {
                Layout.fillWidth: true
                text: tile.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                color: AppTheme.onSurfaceVariant
            }
        }
        Rectangle {
            visible: tile.selected && tile.badge !== ""
            Layout.preferredHeight: 22
            Layout.preferredWidth: badgeText.implicitWidth + 16
            radius: 11
            color: tile.tint
            Label {
                id: badgeText
                anchors.centerIn: parent
                text: tile.badge
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "white"
            }
        }
    }
}
