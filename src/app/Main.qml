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
    font.family: AppTheme.textFamily
    // Material upper-cases the texts of buttons, tabs, tool bars and dialog buttons; every label
    // here shows its text as written, so the one font of the window says so for all of them.
    font.capitalization: Font.MixedCase
    // Qt 6.4's type info for the window has no QLocale type, though the property takes one.
    locale: Qt.locale(AppConfigCubit.locale) // qmllint disable type

    RouteHost {
        anchors.fill: parent
    }

    // The app's notice for playback, over every page: an item that could not be played.
    Connections {
        target: PageManager
        function onPlaybackFailed(title) {
            playbackNotice.text = S.cannotPlay + title
            playbackNotice.open()
            playbackNoticeTimer.restart()
        }
    }
    Popup {
        id: playbackNotice
        objectName: "playbackNotice"
        property alias text: noticeText.text
        x: (window.width - width) / 2
        y: window.height - height - 96
        width: Math.min(window.width - 32, noticeText.implicitWidth + 32)
        padding: 12
        closePolicy: Popup.NoAutoClose
        background: Rectangle { radius: 8; color: AppTheme.inverseSurface }
        Label {
            id: noticeText
            width: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppTheme.onInverseSurface
        }
        Timer { id: playbackNoticeTimer; interval: 3000; onTriggered: playbackNotice.close() }
    }
}
