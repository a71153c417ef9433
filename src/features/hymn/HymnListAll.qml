import QtQuick
import QtQuick.Controls
import Orvella

// Every hymn, with pull to refresh: pulling the top of the list down past the mark and letting
// go reloads the hymn catalog behind the list; the pull's indicator goes at once.
CatalogListView {
    id: list
    objectName: "hymnListAll"
    readonly property HymnListAllModel listModel: hymnModel
    // The pull has passed the mark; letting go now refreshes.
    property bool armed: false
    readonly property real pullDistance: Math.max(0, -verticalOvershoot)

    model: HymnListAllModel { id: hymnModel }
    withMenu: false
    withCover: true
    boundsBehavior: Flickable.DragOverBounds
    onVerticalOvershootChanged: if (dragging && -verticalOvershoot > 64) armed = true
    onDraggingChanged: {
        if (!dragging && armed) {
            armed = false
            hymnModel.refresh()
        }
    }

    // The pull's indicator: the turning arrow and what letting go will do.
    Row {
        id: pullIndicator
        objectName: "hymnPullIndicator"
        parent: list
        visible: list.dragging && list.pullDistance > 4
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(list.pullDistance, 96) - height - 4
        spacing: 8
        Rectangle {
            width: 36
            height: 36
            radius: 18
            color: AppTheme.surfaceContainerHigh
            AppIcon {
                anchors.centerIn: parent
                name: "refresh"
                size: 22
                color: list.armed ? AppTheme.primary : AppTheme.onSurfaceVariant
                rotation: Math.min(list.pullDistance, 96) * 3
            }
        }
        Label {
            objectName: "hymnPullText"
            anchors.verticalCenter: parent.verticalCenter
            text: list.armed ? S.releaseToRefresh : S.pullToRefresh
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: AppTheme.onSurfaceVariant
        }
    }
}
