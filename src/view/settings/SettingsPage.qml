import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The "My" page of the home shell: the entries to the records, the audio settings, the about
// page and the application settings.
Page {
    id: page
    objectName: "settingsPage"
    // Space after the end for what floats over the page's foot (the home shell's mini player).
    property real bottomInset: 0
    background: Rectangle { color: AppTheme.surface }
    header: AppBar { title: S.home_my; showBack: false; centerTitle: true }

    // Rebuilt with new texts on a language switch; the rows keep their places and rebind.
    // gap: the space above the tile; divider: a line below it.
    readonly property var entries: [
        { path: "/dataSync", icon: "sync", label: S.dataSync, gap: 0, divider: false },
        { path: "/listened", icon: "headphones", label: S.listenedRecord, gap: 10, divider: true },
        { path: "/sourceSelection", icon: "source", label: S.source, gap: 0, divider: true },
        { path: "/audiobook", icon: "highlight", label: S.FontSettings, gap: 0, divider: true },
        { path: "/cache", icon: "cached", label: S.Cache, gap: 0, divider: false },
        { path: "/aboutApp", icon: "help", label: S.aboutApp, gap: 10, divider: false },
        { path: "/appSetting", icon: "settings", label: S.appSetting, gap: 10, divider: false }
    ]

    Flickable {
        anchors.fill: parent
        bottomMargin: page.bottomInset
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            Repeater {
                model: page.entries.length
                delegate: SettingsTile {
                    required property int index
                    readonly property var entry: page.entries[index] // qmllint disable unqualified
                    objectName: "setting:" + entry.path
                    Layout.fillWidth: true
                    Layout.topMargin: entry.gap
                    iconName: entry.icon
                    title: entry.label
                    showArrow: true
                    divider: entry.divider
                    onClicked: Router.push(entry.path)
                }
            }
        }
    }
}
