import QtQuick
import Orvella

// An image cropped to fill its box and clipped to rounded corners (a circle when the radius is
// half the side), with the placeholder while it loads or when it cannot be loaded. A Rectangle's
// clip cuts to its bounding box only, so the picture is painted inside a rounded path instead.
Item {
    id: root
    property url source
    property url placeholder: ImageCache.placeholder
    property real radius: Math.min(width, height) / 2
    // The picture in use: the source once it has loaded, else the placeholder.
    readonly property url shown: picture.status === Image.Ready ? root.source : root.placeholder
    readonly property alias status: picture.status

    // Only measures the source and tells when it has loaded; the canvas draws it.
    Image {
        id: picture
        visible: false
        source: root.source
        asynchronous: true
    }
    Image {
        id: stand
        visible: false
        source: root.placeholder
    }
    Canvas {
        id: canvas
        anchors.fill: parent
        antialiasing: true
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onImageLoaded: requestPaint()
        Component.onCompleted: {
            loadImage(root.placeholder)
            if (String(root.source).length > 0)
                loadImage(root.source)
        }
        Connections {
            target: root
            function onShownChanged() {
                canvas.loadImage(root.shown)
                canvas.requestPaint()
            }
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const img = picture.status === Image.Ready ? picture : stand
            if (!isImageLoaded(root.shown) || img.implicitWidth <= 0 || width <= 0 || height <= 0)
                return
            // Cropped to fill: the middle of the picture at the scale that covers the box.
            const scale = Math.max(width / img.implicitWidth, height / img.implicitHeight)
            const sw = width / scale, sh = height / scale
            const r = Math.min(root.radius, width / 2, height / 2)
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, r, r)
            ctx.clip()
            ctx.drawImage(root.shown, (img.implicitWidth - sw) / 2, (img.implicitHeight - sh) / 2, sw, sh,
                          0, 0, width, height)
        }
    }
}
