import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The seek bar of the Playing tabs: position, buffered part and total, with time labels under it.
ColumnLayout {
    id: bar
    property real positionMs: 0
    property real bufferedMs: 0
    property real totalMs: 0
    property string positionText
    property string totalText
    signal seekRequested(real ms)
    spacing: 0

    AudioProgressSlider {
        id: slider
        objectName: "seekBar"
        Accessible.name: S.controlSeek
        Layout.fillWidth: true
        positionMs: bar.positionMs
        bufferedMs: bar.bufferedMs
        totalMs: bar.totalMs
        baseColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.24)
        progressColor: "#2196F3"
        thumbColor: AppTheme.primary
        onSeekRequested: ms => bar.seekRequested(ms)
    }
    RowLayout {
        Layout.fillWidth: true
        Label { objectName: "positionLabel"; textFormat: Text.PlainText; text: bar.positionText; font.pixelSize: 16; color: AppTheme.onSurface }
        Item { Layout.fillWidth: true }
        Label { objectName: "totalLabel"; textFormat: Text.PlainText; text: bar.totalText; font.pixelSize: 16; color: AppTheme.onSurface }
    }
}
