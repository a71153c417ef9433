import QtQuick
import Orvella

// The round cover of a catalog row: the network image (from the disk cache once fetched) over
// the placeholder, which shows until the image is there or when it cannot be loaded.
Rectangle {
    id: root
    objectName: "rowCover"
    property string url
    implicitWidth: 40
    implicitHeight: 40
    radius: width / 2
    clip: true
    color: "transparent"
    Image {
        anchors.fill: parent
        source: ImageCache.placeholder
        fillMode: Image.PreserveAspectCrop
        visible: cover.status !== Image.Ready
    }
    Image {
        id: cover
        anchors.fill: parent
        source: ImageCache.coverSource(root.url)
        sourceSize.width: 80
        sourceSize.height: 80
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
