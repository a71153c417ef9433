import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The album tab: the albums of the hymn catalog in the order they first occur; the album whose
// list plays is marked. Read once when the tab is made.
ListView {
    id: list
    objectName: "hymnAlbum"
    readonly property HymnAlbumModel listModel: albumModel
    clip: true
    leftMargin: 10
    rightMargin: 10
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: HymnAlbumModel { id: albumModel }

    delegate: ItemDelegate {
        id: row
        required property int index
        required property string album
        required property bool marked
        objectName: "albumRow" + index
        Accessible.name: album
        width: ListView.view.width - list.leftMargin - list.rightMargin // qmllint disable unqualified
        leftPadding: 16
        rightPadding: 16
        contentItem: RowLayout {
            Label {
                Layout.fillWidth: true
                text: row.album
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
                color: AppTheme.onSurface
            }
            Loader {
                active: row.marked
                visible: active
                sourceComponent: NowPlayingEqualizer {}
            }
        }
        onClicked: albumModel.tap(index) // qmllint disable unqualified
        Hairline {
            // Between rows: none under the last.
            visible: row.index < list.count - 1 // qmllint disable unqualified
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        }
    }
}
