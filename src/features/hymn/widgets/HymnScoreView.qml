import QtQuick
import QtQuick.Controls
import Orvella

// The score of a hymn: zoom (pinch, Ctrl + wheel, double click) and pan over the image, which
// fits inside the view at first. A spinner while it loads, a broken-image icon when it cannot;
// "暂无歌谱图片" when the hymn has no score.
Item {
    id: view
    objectName: "hymnScoreView"
    property string address
    property real zoom: 1
    readonly property real minZoom: 1
    readonly property real maxZoom: 5
    readonly property alias status: score.status

    // The image's size when it fits inside the view.
    readonly property real fitScale: score.implicitWidth > 0 && score.implicitHeight > 0
                                     ? Math.min(width / score.implicitWidth, height / score.implicitHeight) : 1
    readonly property real fitWidth: score.implicitWidth * fitScale
    readonly property real fitHeight: score.implicitHeight * fitScale

    function setZoom(z) {
        view.zoom = Math.max(view.minZoom, Math.min(view.maxZoom, z))
    }

    onAddressChanged: zoom = 1

    Label {
        objectName: "noScoreText"
        anchors.centerIn: parent
        visible: view.address === ""
        text: "暂无歌谱图片"
        font.pixelSize: 16
        color: AppTheme.onSurfaceVariant
    }

    Flickable {
        id: flick
        objectName: "scoreFlick"
        anchors.fill: parent
        visible: view.address !== ""
        clip: true
        contentWidth: Math.max(width, view.fitWidth * view.zoom)
        contentHeight: Math.max(height, view.fitHeight * view.zoom)
        boundsBehavior: Flickable.StopAtBounds
        interactive: view.zoom > 1

        PinchArea {
            width: flick.contentWidth
            height: flick.contentHeight
            property real startZoom: 1
            onPinchStarted: startZoom = view.zoom
            onPinchUpdated: (pinch) => view.setZoom(startZoom * pinch.scale)

            HymnScoreImage {
                id: score
                objectName: "scoreImage"
                source: view.address
                width: view.fitWidth * view.zoom
                height: view.fitHeight * view.zoom
                anchors.centerIn: parent
            }

            MouseArea {
                anchors.fill: parent
                onDoubleClicked: view.setZoom(view.zoom > 1 ? 1 : 2.5)
                onWheel: (wheel) => {
                    if (wheel.modifiers & Qt.ControlModifier)
                        view.setZoom(view.zoom * (wheel.angleDelta.y > 0 ? 1.25 : 0.8))
                    else
                        wheel.accepted = false
                }
            }
        }
    }

    BusyIndicator {
        objectName: "scoreLoading"
        anchors.centerIn: parent
        running: visible
        visible: view.address !== "" && score.status === HymnScoreImage.Loading
    }

    AppIcon {
        objectName: "scoreBroken"
        anchors.centerIn: parent
        visible: view.address !== "" && score.status === HymnScoreImage.Error
        name: "broken_image"
        size: 64
        color: "grey"
    }
}
