import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The theme: follow the system (the switch always asks for "system", so switching it off keeps
// following it; a fixed theme is chosen below), or light or dark.
Page {
    id: page
    objectName: "themeModeSettingPage"
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.themeModeSetting
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }
    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            SettingsTile {
                objectName: "themeFollowTile"
                Layout.fillWidth: true
                title: S.FSystem
                subtitle: S.FDevice
                Switch {
                    id: followSwitch
                    objectName: "themeSystem"
                    Accessible.name: S.FSystem
                    // Its track and knob in the scheme's secondary colour.
                    Material.accent: AppTheme.secondary
                    checked: AppConfigCubit.themeMode === "system"
                    onToggled: {
                        AppConfigCubit.toggleThemeMode("system")
                        checked = Qt.binding(() => AppConfigCubit.themeMode === "system")
                    }
                }
            }
            SettingsHeading { text: S.MSetting }
            SettingsTile {
                objectName: "themeLight"
                Layout.fillWidth: true
                title: S.LMode
                checkMark: AppConfigCubit.themeMode === "light"
                divider: true
                dividerIndent: 0
                onClicked: AppConfigCubit.toggleThemeMode("light")
            }
            SettingsTile {
                objectName: "themeDark"
                Layout.fillWidth: true
                title: S.DMode
                checkMark: AppConfigCubit.themeMode === "dark"
                onClicked: AppConfigCubit.toggleThemeMode("dark")
            }
        }
    }
}
