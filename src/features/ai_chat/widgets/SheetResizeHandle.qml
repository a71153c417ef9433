import QtQuick
import Orvella

// The handle of a sheet whose height is a fraction of the window's: dragging it moves the
// height between the two bounds; dragging well below the lower one closes the sheet.
Item {
    id: handle
    objectName: "sheetResizeHandle"
    // The sheet: it has `fraction` and `height`, and close().
    property var sheet
    property real minimumFraction: 0.3
    property real maximumFraction: 0.9
    property real startFraction: 0
    implicitHeight: 28

    Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 4
        radius: 2
        color: AppTheme.onSurfaceVariant
        opacity: 0.4
    }
    DragHandler {
        target: null
        xAxis.enabled: false
        onActiveChanged: {
            if (active) {
                handle.startFraction = handle.sheet.fraction
            } else if (handle.sheet.fraction < handle.minimumFraction + 0.001
                       && handle.startFraction - translation.y / handle.sheet.height < handle.minimumFraction - 0.1) {
                handle.sheet.close()
            }
        }
        onTranslationChanged: {
            if (!active || !handle.sheet || handle.sheet.height <= 0)
                return
            const f = handle.startFraction - translation.y / handle.sheet.height
            handle.sheet.fraction = Math.max(handle.minimumFraction, Math.min(handle.maximumFraction, f))
        }
    }
}
