import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Moving the records between devices: upload for a verification code, download by a code.
Page {
    id: page
    objectName: "dataSyncPage"
    readonly property DataSyncState state: syncState
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.dataSync
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    DataSyncState {
        id: syncState
        onNotice: text => snack.show(text)
    }

    component SyncCard: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        Layout.margins: 10
        Layout.bottomMargin: 0
        implicitHeight: cardColumn.implicitHeight + 24
        radius: 12
        color: AppTheme.surfaceContainerLow
        ColumnLayout {
            id: cardColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 8
        }
    }

    component BusyButton: Button {
        id: busyButton
        property bool busy: false
        property string label
        Layout.fillWidth: true
        highlighted: true
        enabled: !busy
        // own text: the buttons get message texts
        text: busy ? "" : label
        BusyIndicator {
            anchors.centerIn: parent
            width: 18
            height: 18
            padding: 0
            visible: busyButton.busy
            running: busyButton.busy
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            SyncCard {
                BusyButton {
                    objectName: "uploadButton"
                    label: S.UploadData
                    busy: syncState.uploading
                    onClicked: syncState.upload()
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.outlineVariant }
                RowLayout {
                    Layout.fillWidth: true
                    TextEdit {
                        objectName: "codeText"
                        Layout.fillWidth: true
                        text: syncState.codeText
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        font.pixelSize: 16
                        color: AppTheme.onSurface
                        selectionColor: AppTheme.primaryContainer
                        selectedTextColor: AppTheme.onPrimaryContainer
                    }
                    ToolButton {
                        objectName: "copyCode"
                        Accessible.name: S.CopyCode
                        enabled: syncState.codeText !== ""
                        contentItem: AppIcon { name: "content_copy"; size: 20 }
                        onClicked: syncState.copyText()
                    }
                }
            }

            SyncCard {
                OutlinedTextField {
                    id: codeField
                    objectName: "codeField"
                    Layout.fillWidth: true
                    label: S.VCode
                    placeholderText: S.EnterCode
                    leadingIcon: "lock"
                }
                BusyButton {
                    objectName: "downloadButton"
                    label: S.DData
                    busy: syncState.downloading
                    onClicked: {
                        if (syncState.checkCode(codeField.text))
                            confirmDialog.open()
                    }
                }
            }

            SyncCard {
                Label { Layout.fillWidth: true; text: S.Instructions; font.bold: true; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                Label { Layout.fillWidth: true; text: S.TapButton; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label { text: S.LPButton; color: AppTheme.onSurface }
                    AppIcon { name: "content_copy"; size: 16; color: AppTheme.onSurfaceVariant }
                    Label { Layout.fillWidth: true; text: S.CopyCode; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                }
                Label { Layout.fillWidth: true; text: S.OnButton; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                Label { Layout.fillWidth: true; text: S.UploadMinutes; wrapMode: Text.Wrap; color: AppTheme.onSurface }
                Label { Layout.fillWidth: true; text: S.UDaily; wrapMode: Text.Wrap; color: AppTheme.onSurface }
            }
        }
    }

    SettingsConfirm {
        id: confirmDialog
        objectName: "downloadConfirm"
        text: S.AreReset
        onConfirmed: syncState.download(codeField.text)
    }

    SnackBar {
        id: snack
        objectName: "syncSnack"
        duration: 2000
        bottomMargin: 24
        radius: 4
        plainColor: AppTheme.inverseSurface
        textColor: AppTheme.onInverseSurface
    }
}
