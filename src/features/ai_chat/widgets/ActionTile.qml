import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// A row of the AI login page's actions card: a tinted icon, a title and a subtitle.
ItemDelegate {
    id: tile
    property string iconName
    property color tint: AppTheme.primary
    property string title
    Accessible.name: title
    property string subtitle
    property bool chevron: false
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    contentItem: RowLayout {
        spacing: 14
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 10
            color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.15)
            AppIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 22
                color: tile.tint
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: AppTheme.onSurface
                elide: Text.ElideRight
            }
            Label {
                objectName: tile.objectName + "Subtitle"
                Layout.fillWidth: true
                text: tile.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
        AppIcon {
            visible: tile.chevron
            name: "chevron_right"
            color: AppTheme.onSurfaceVariant
        }
    }
}
