import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The listening record settings: the automatic mark and the reset of the records.
Page {
    id: page
    objectName: "listenedTransferPage"
    readonly property ListenedTransferState state: transferState
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.LHSettings
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    ListenedTransferState { id: transferState }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0
        SettingsTile {
            objectName: "autoMarkTile"
            Layout.fillWidth: true
            title: S.AutoMark
            onClicked: transferState.switchListenedSetting()
            contentItem: RowLayout {
                spacing: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: S.AutoMark
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        color: AppTheme.onSurface
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        // The icon follows the text: the text takes no more than its own width.
                        Label {
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            text: S.MarkCompleted
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                            color: AppTheme.onSurfaceVariant
                        }
                        AppIcon { name: "note_add"; size: 16; color: AppTheme.onSurfaceVariant }
                        Item { Layout.fillWidth: true }
                    }
                }
                Switch {
                    objectName: "autoMarkSwitch"
                    Accessible.name: S.AutoMark
                    checked: transferState.autoMark
                    onToggled: {
                        transferState.switchListenedSetting()
                        checked = Qt.binding(() => transferState.autoMark)
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 10 }
        SettingsTile {
            objectName: "resetTile"
            Layout.fillWidth: true
            title: S.ResetRecord
            onClicked: resetDialog.open()
            AppIcon { name: "refresh"; color: AppTheme.primary }
        }
    }

    SettingsConfirm {
        id: resetDialog
        objectName: "resetDialog"
        text: S.AreReset
        onConfirmed: transferState.resetRecords()
    }
}
