import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The listening records: listened messages of the current message language overall and per year.
Page {
    id: page
    objectName: "listenedPage"
    readonly property ListenedState state: listenedState
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.ListenStat
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    ListenedState { id: listenedState }
    Component.onCompleted: listenedState.reload()

    component CountCard: Rectangle {
        id: card
        property string title
        property double ratio
        Layout.fillWidth: true
        // 10 around every card, above too.
        Layout.margins: 10
        implicitHeight: cardColumn.implicitHeight + 20
        radius: 10
        color: AppTheme.surfaceContainerLow
        ColumnLayout {
            id: cardColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
            spacing: 6
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                elide: Text.ElideRight
                color: AppTheme.onSurface
            }
            ProgressBar {
                Layout.fillWidth: true
                from: 0
                to: 1
                value: Math.min(1, card.ratio)
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            SettingsTile {
                objectName: "listenedSettings"
                Layout.fillWidth: true
                title: S.LSettings
                showArrow: true
                onClicked: listenedState.openSettings()
            }
            SettingsHeading { objectName: "listenedHeading"; text: listenedState.heading }
            CountCard {
                objectName: "listenedOverall"
                title: S.listened + " " + listenedState.listenedCount + "/" + listenedState.messageCount
                ratio: listenedState.listenedRatio
            }
            SettingsHeading { text: S.EachYear }
            Repeater {
                objectName: "listenedYears"
                model: listenedState.yearsReady ? listenedState.years.length : 0
                delegate: CountCard {
                    required property int index
                    readonly property int heard: listenedState.listenedPerYear[index] // qmllint disable unqualified
                    readonly property int total: listenedState.messagesPerYear[index] // qmllint disable unqualified
                    objectName: "listenedYear" + index
                    title: listenedState.years[index] + " " + S.listened + " " + heard + "/" + total // qmllint disable unqualified
                    ratio: total > 0 ? heard / total : 1
                }
            }
        }
    }
}
