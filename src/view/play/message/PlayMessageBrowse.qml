import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The Browse tab: the full text of the playing message, or a hint when no message plays.
Item {
    id: tab
    objectName: "playMessageBrowse"
    property var lyricStyle
    property real activeFontSize: 18
    readonly property alias tabState: logic

    BrowseTabState {
        id: logic
        styleFontSize: tab.activeFontSize
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "browseHint"
                visible: logic.showHint
                anchors.centerIn: parent
                spacing: 12
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "menu_book"; size: 48; color: "grey" }
                Label {
                    text: logic.hint
                    textFormat: Text.PlainText
                    color: "grey"
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            // A new key (item or language) makes a new view that loads afresh.
            Repeater {
                model: logic.showHint ? [] : [logic.readerKey]
                delegate: SermonReaderView {
                    objectName: "sermonReader"
                    anchors.fill: parent
                    dateCode: logic.dateCode // qmllint disable unqualified
                    lang: logic.lang // qmllint disable unqualified
                    fontSize: logic.fontSize // qmllint disable unqualified
                }
            }
        }

        MiniPlayer {
            Layout.fillWidth: true
            openOnTap: false
            heroTag: "browse"
        }
    }
}
