import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The root view: the theme, font and locale of the app configuration around the one router.
// A configuration change only rebinds these properties, so the navigation stack stays.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1100
    height: 760
    visible: true
    title: "Orvella"

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.onSurface
    color: AppTheme.surface
    font.family: AppTheme.fontFamily !== "" ? AppTheme.fontFamily : Application.font.family
    // Qt 6.4's type info for the window has no QLocale type, though the property takes one.
    locale: Qt.locale(AppConfigCubit.locale) // qmllint disable type

    RouteHost {
        anchors.fill: parent
    }
}
