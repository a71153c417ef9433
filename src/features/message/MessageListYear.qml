import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The Years tab: the catalog's years, newest first; the year whose list plays is marked.
ListView {
    id: list
    readonly property MessageListYearModel listModel: yearModel
    // Space after the list's end for what floats over the tab's foot (the home shell's mini player).
    property real bottomInset: 0
    bottomMargin: bottomInset
    clip: true
    leftMargin: 10
    rightMargin: 10
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: MessageListYearModel { id: yearModel }

    delegate: ItemDelegate {
        id: row
        required property int index
        required property string year
        required property bool marked
        objectName: "yearRow" + index
        Accessible.name: year
        width: ListView.view.width - list.leftMargin - list.rightMargin // qmllint disable unqualified
        leftPadding: 16
        rightPadding: 16
        contentItem: RowLayout {
            Label {
                Layout.fillWidth: true
                text: row.year
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: AppTheme.onSurface
            }
            Loader {
                active: row.marked
                visible: active
                sourceComponent: NowPlayingEqualizer {}
            }
        }
        onClicked: yearModel.tap(index) // qmllint disable unqualified
        Hairline {
            // Between rows: none under the last.
            visible: row.index < list.count - 1 // qmllint disable unqualified
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        }
    }
}
