import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// A text field with its label inside the box, above the text: outlined (a thin border that turns
// primary and thicker with focus) or filled (a tinted box with an underline). An optional icon
// leads the text. The hint is the style's placeholder, shown in the text's place.
TextField {
    id: field
    property string label
    property string leadingIcon
    property bool filled: false
    // Known to assistive tools by the label above its text, or else by its hint.
    Accessible.name: label !== "" ? label : placeholderText

    implicitHeight: 56
    topInset: 0
    bottomInset: 0
    topPadding: label !== "" ? 24 : 16
    bottomPadding: 8
    leftPadding: leadingIcon !== "" ? 44 : 12
    rightPadding: 12
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 56
        radius: 4
        color: field.filled ? AppTheme.surfaceContainerHighest : "transparent"
        border.width: field.filled ? 0 : (field.activeFocus ? 2 : 1)
        border.color: field.activeFocus ? AppTheme.primary : AppTheme.outline
        Rectangle {
            visible: field.filled
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: field.activeFocus ? 2 : 1
            color: field.activeFocus ? AppTheme.primary : AppTheme.onSurfaceVariant
        }
    }

    Label {
        objectName: "fieldLabel"
        visible: field.label !== ""
        x: field.leftPadding
        y: 6
        width: field.width - field.leftPadding - field.rightPadding
        text: field.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        color: field.activeFocus ? AppTheme.primary : AppTheme.onSurfaceVariant
    }
    AppIcon {
        visible: field.leadingIcon !== ""
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: field.leadingIcon
        size: 20
        color: AppTheme.onSurfaceVariant
    }
}
