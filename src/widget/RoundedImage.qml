import QtQuick
import Orvella

// An image cropped to fill its box and clipped to rounded corners (a circle when the radius is
// half the side), with the placeholder while it loads or when it cannot be loaded. A Rectangle's
// clip cuts to its bounding box only, and a canvas per cover cost the opening frame of a list
// page several milliseconds on the GUI thread, so the rounded pictures are made on the thread pool
// at this box's pixel size (ImageCache.rounded) and shown as they are.
Item {
    id: root
    property url source
    property url placeholder: ImageCache.placeholder
    property real radius: Math.min(width, height) / 2
    readonly property alias status: picture.status

    // The pixel size asked for; none until the box has one.
    readonly property real _ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property int _w: Math.ceil(width * _ratio)
    readonly property int _h: Math.ceil(height * _ratio)
    readonly property real _r: Math.min(radius, width / 2, height / 2) * _ratio
    readonly property bool _sized: _w > 0 && _h > 0

    Image {
        id: stand
        anchors.fill: parent
        visible: picture.status !== Image.Ready
        sourceSize.width: root._w
        sourceSize.height: root._h
        source: root._sized ? ImageCache.rounded(root.placeholder, root._r) : ""
    }
    Image {
        id: picture
        anchors.fill: parent
        sourceSize.width: root._w
        sourceSize.height: root._h
        source: root._sized ? ImageCache.rounded(root.source, root._r) : ""
    }
}
