import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// One tile of the settings pages: a leading icon, a title (and a subtitle), and at the end a
// forward arrow, a check mark or whatever is put inside.
ItemDelegate {
    id: tile
    property string iconName
    property color iconColor: AppTheme.primary
    property string title
    property string subtitle
    property string titleFamily
    property bool showArrow: false
    property bool checkMark: false
    property bool divider: false
    property int dividerIndent: 50
    default property alias trailing: trailingRow.data
    Accessible.name: title

    leftPadding: 16
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    background: Rectangle {
        color: tile.down ? AppTheme.surfaceContainerHigh : AppTheme.onPrimary
        Hairline {
            visible: tile.divider
            anchors { left: parent.left; leftMargin: tile.dividerIndent; right: parent.right; bottom: parent.bottom }
        }
    }
    // The trailing row is what callers fill; built at once, as the tile always shows it.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 14
        AppIcon {
            visible: tile.iconName !== ""
            name: tile.iconName
            color: tile.iconColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.family: tile.titleFamily !== "" ? tile.titleFamily : tile.font.family
                elide: Text.ElideRight
                color: AppTheme.onSurface
            }
            Label {
                visible: tile.subtitle !== ""
                Layout.fillWidth: true
                text: tile.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 13
                elide: Text.ElideRight
                color: AppTheme.onSurfaceVariant
            }
        }
        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
        }
        AppIcon {
            objectName: "tileCheck"
            visible: tile.checkMark
            name: "check"
            color: AppTheme.primary
        }
        AppIcon {
            visible: tile.showArrow
            name: "arrow_forward_ios"
            size: 16
            color: AppTheme.onSurfaceVariant
        }
    }
}
