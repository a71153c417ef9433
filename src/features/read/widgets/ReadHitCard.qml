import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// A search hit of the reading search pages: an optional small label, a heading, a chevron, and
// the hit's text with the query highlighted; the whole card is tappable.
ItemDelegate {
    id: card
    property string label
    property int labelPixelSize: 11
    property string heading
    property string bodyText
    property string query
    signal tapped()
    // Known to assistive tools by its heading (by its small label when it has none), which its own
    // labels draw, and told with the hit's text.
    Accessible.name: heading !== "" ? heading : label
    Accessible.description: (heading !== "" && label !== "" ? label + " " : "") + bodyText
    onClicked: card.tapped()
    padding: 12
    background: Rectangle {
        radius: 12
        color: card.down ? AppTheme.surfaceContainerHigh : AppTheme.surface
        border.color: AppTheme.outlineVariant
        border.width: 1
    }
    // The id inside is laid out at once; the card always shows its content.
    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                visible: card.label !== ""
                radius: 6
                color: AppTheme.primaryContainer
                implicitWidth: labelText.implicitWidth + 12
                implicitHeight: labelText.implicitHeight + 4
                Label {
                    id: labelText
                    anchors.centerIn: parent
                    text: card.label
                    textFormat: Text.PlainText
                    font.pixelSize: card.labelPixelSize
                    font.weight: Font.DemiBold
                    color: AppTheme.onPrimaryContainer
                }
            }
            Label {
                objectName: "hitHeading"
                Layout.fillWidth: true
                text: card.heading
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: 700
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.onSurface
            }
            AppIcon { name: "chevron_right"; size: 20; color: AppTheme.onSurfaceVariant }
        }
        Text {
            objectName: "hitText"
            Layout.fillWidth: true
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            text: HighlightSpans.richText(card.bodyText, card.query)
            font.pixelSize: 14
            font.family: AppTheme.textFamily
            lineHeight: 1.7
            lineHeightMode: Text.ProportionalHeight
            color: AppTheme.onSurface
        }
    }
}
