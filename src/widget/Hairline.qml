import QtQuick
import QtQuick.Window
import Orvella

// A divider of thickness 0.5. Half a logical pixel covers no pixel centre at scale 1, so the
// hardware renderer drew nothing there; one device pixel always shows, and its colour fades by
// the share of that pixel the half line would cover (half at scale 1, full from scale 2).
Rectangle {
    readonly property real pixelRatio: Math.max(1, Screen.devicePixelRatio)
    readonly property color lineColor: AppTheme.outlineVariant
    implicitHeight: 1 / pixelRatio
    height: implicitHeight
    color: Qt.rgba(lineColor.r, lineColor.g, lineColor.b, lineColor.a * Math.min(1, 0.5 * pixelRatio))
}
