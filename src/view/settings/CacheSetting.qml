import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Whether new queues play through the audio cache, the notes on it, and its clearing.
Page {
    id: page
    objectName: "cacheSettingPage"
    readonly property CacheSettingState state: cacheState
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.Cache
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    CacheSettingState { id: cacheState }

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
                objectName: "cacheTile"
                Layout.fillWidth: true
                title: S.OpenCache
                subtitle: S.SMCache
                onClicked: cacheState.switchCache()
                Switch {
                    objectName: "cacheSwitch"
                    Accessible.name: S.OpenCache
                    checked: cacheState.cacheOpen
                    onToggled: {
                        cacheState.switchCache()
                        checked = Qt.binding(() => cacheState.cacheOpen)
                    }
                }
            }
            Item { Layout.preferredHeight: 22 }
            SettingsTile {
                objectName: "clearCacheTile"
                Layout.fillWidth: true
                title: S.ClearCache
                onClicked: clearDialog.open()
                AppIcon { name: "refresh"; color: AppTheme.primary }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.margins: 10
                implicitHeight: notes.implicitHeight + 20
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: AppTheme.outlineVariant
                ColumnLayout {
                    id: notes
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
                    spacing: 6
                    Label { Layout.fillWidth: true; text: S.Describe1; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                    Label { Layout.fillWidth: true; text: S.Describe2; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                    Label { Layout.fillWidth: true; text: S.Describe3; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                }
            }
        }
    }

    SettingsConfirm {
        id: clearDialog
        objectName: "clearCacheDialog"
        text: S.AreClearCache
        onConfirmed: cacheState.clearCache()
    }
}
