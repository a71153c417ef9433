import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// A button drawn as an outline: no fill and no shadow, a thin rounded border in the scheme's
// outline colour, its text and icon in the primary colour; a light primary wash while pressed.
Button {
    id: control
    flat: true
    Material.foreground: AppTheme.primary
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: height / 2
        color: control.down ? Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.12)
             : control.hovered ? Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.08)
             : "transparent"
        border.width: 1
        border.color: control.enabled ? AppTheme.outline : AppTheme.outlineVariant
    }
}
