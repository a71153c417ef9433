import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The application settings: theme, language and the version page.
Page {
    id: page
    objectName: "appSettingPage"
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.appSetting
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }
    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0
        SettingsTile {
            objectName: "setting:/themeModeSetting"
            Layout.fillWidth: true
            iconName: "dark_mode"
            title: S.themeModeSetting
            showArrow: true
            divider: true
            onClicked: Router.push("/themeModeSetting")
        }
        SettingsTile {
            objectName: "setting:/languageSetting"
            Layout.fillWidth: true
            iconName: "language"
            title: S.languageSetting
            showArrow: true
            divider: true
            onClicked: Router.push("/languageSetting")
        }
        SettingsTile {
            objectName: "setting:/version"
            Layout.fillWidth: true
            iconName: "info"
            title: S.version
            showArrow: true
            onClicked: Router.push("/version")
        }
    }
}
