import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The settings page (third page of the home shell).
Page {
    id: page
    background: Rectangle { color: AppTheme.surface }
    header: AppBar { title: S.home_my; showBack: false }

    // Rebuilt with new texts on a language switch; the list keeps its rows and rebinds them.
    readonly property var entries: [
        { path: "/appSetting", icon: "settings", label: S.appSetting },
        { path: "/themeModeSetting", icon: "dark_mode", label: S.themeModeSetting },
        { path: "/languageSetting", icon: "language", label: S.languageSetting },
        { path: "/audiobook", icon: "text_fields", label: S.FontSettings },
        { path: "/sourceSelection", icon: "headphones", label: S.source },
        { path: "/cache", icon: "storage", label: S.Cache },
        { path: "/listenedTransfer", icon: "history", label: S.LHSettings },
        { path: "/dataSync", icon: "sync", label: S.dataSync },
        { path: "/version", icon: "info", label: S.version },
        { path: "/aboutApp", icon: "help_outline", label: S.aboutApp }
    ]

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: page.entries.length
        delegate: ItemDelegate {
            id: settingRow
            required property int index
            readonly property var modelData: page.entries[index] // qmllint disable unqualified
            objectName: "setting:" + modelData.path
            width: ListView.view.width
            height: 56
            onClicked: Router.push(modelData.path)
            contentItem: RowLayout {
                spacing: 16
                AppIcon { name: settingRow.modelData.icon; color: AppTheme.onSurfaceVariant }
                Label {
                    Layout.fillWidth: true
                    text: settingRow.modelData.label
                    font.pixelSize: 16
                    color: AppTheme.onSurface
                    elide: Text.ElideRight
                }
                AppIcon { name: "chevron_right"; color: AppTheme.outline }
            }
        }
    }
}
