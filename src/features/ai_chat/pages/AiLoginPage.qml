import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The door to the AI assistant: the user id, its copy and its editor, the tips, and the start
// of the chat once the agent service answers.
Page {
    id: page
    objectName: "aiLoginPage"

    readonly property alias loginState: loginState
    readonly property color blue: "#1e88e5"
    readonly property color orange: "#fb8c00"

    AiLoginState {
        id: loginState
        onNotice: text => snack.show(text)
        onCopied: text => snack.showSuccess(text)
    }
    Component.onCompleted: loginState.start()
    // A sheet left open goes with the page.
    StackView.onDeactivated: editSheet.close()

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        visible: !loginState.isLoading
        title: S.UserIdentity
        centerTitle: true
        onBackClicked: Router.pop()
    }

    BusyIndicator {
        objectName: "aiLoginLoading"
        anchors.centerIn: parent
        visible: loginState.isLoading
        running: loginState.isLoading
    }

    Flickable {
        id: flick
        visible: !loginState.isLoading
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: Math.min(flick.width - 40, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            // The identity card.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: idCard.implicitHeight + 32
                radius: 16
                color: AppTheme.surfaceContainerLow
                border.color: AppTheme.outlineVariant
                ColumnLayout {
                    id: idCard
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: S.YourUserID
                            color: AppTheme.onSurfaceVariant
                        }
                        Rectangle {
                            objectName: "modeBadge"
                            Layout.preferredHeight: 26
                            Layout.preferredWidth: badgeRow.implicitWidth + 20
                            radius: 13
                            color: loginState.useUuid ? Qt.rgba(0.12, 0.53, 0.9, 0.15) : Qt.rgba(0.98, 0.55, 0, 0.15)
                            RowLayout {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 4
                                AppIcon {
                                    name: loginState.useUuid ? "auto_awesome" : "edit"
                                    size: 14
                                    color: loginState.useUuid ? page.blue : page.orange
                                }
                                Label {
                                    objectName: "modeBadgeText"
                                    text: loginState.useUuid ? S.UUIDGeneration : S.CustomID
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: loginState.useUuid ? page.blue : page.orange
                                }
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: idRow.implicitHeight + 16
                        radius: 10
                        color: "transparent"
                        border.color: AppTheme.outlineVariant
                        RowLayout {
                            id: idRow
                            x: 12
                            width: parent.width - 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            AppIcon { name: "fingerprint"; color: AppTheme.primary }
                            Label {
                                objectName: "userIdText"
                                Layout.fillWidth: true
                                text: loginState.userId
                                textFormat: Text.PlainText
                                wrapMode: Text.WrapAnywhere
                                font.family: "monospace"
                                font.pixelSize: 16
                                font.weight: Font.Medium
                                font.letterSpacing: 0.5
                                color: AppTheme.onSurface
                            }
                            ToolButton {
                                objectName: "copyUserIdIcon"
                                Accessible.name: S.CopyUserID
                                contentItem: AppIcon { name: "content_copy"; size: 20; color: AppTheme.onSurfaceVariant }
                                onClicked: loginState.copyUserId()
                            }
                        }
                    }
                }
            }

            // The actions.
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.preferredHeight: actions.implicitHeight
                radius: 16
                color: AppTheme.surfaceContainerLow
                border.color: AppTheme.outlineVariant
                clip: true
                ColumnLayout {
                    id: actions
                    width: parent.width
                    spacing: 0
                    ActionTile {
                        objectName: "editUserIdTile"
                        Layout.fillWidth: true
                        iconName: "edit"
                        tint: page.orange
                        title: S.ModifyUserID
                        subtitle: loginState.useUuid ? S.UUIDAutomaticGeneration : S.UsingCustomID
                        chevron: true
                        onClicked: editSheet.openFor(loginState.userId, loginState.useUuid)
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.preferredHeight: 1
                        color: AppTheme.outlineVariant
                    }
                    ActionTile {
                        objectName: "copyUserIdTile"
                        Layout.fillWidth: true
                        iconName: "content_copy"
                        tint: page.blue
                        title: S.CopyUserID
                        subtitle: S.CopyToDevices
                        onClicked: loginState.copyUserId()
                    }
                }
            }

            // The tips.
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.preferredHeight: tips.implicitHeight + 32
                radius: 16
                color: AppTheme.dark ? Qt.rgba(1, 0.76, 0.03, 0.12) : "#FFF8E1"
                border.color: AppTheme.dark ? Qt.rgba(1, 0.76, 0.03, 0.4) : "#FFE082"
                ColumnLayout {
                    id: tips
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        AppIcon { name: "info"; size: 20; color: "#FFA000" }
                        Label {
                            text: S.Tips
                            font.bold: true
                            color: AppTheme.onSurface
                        }
                    }
                    Label {
                        objectName: "tipsText"
                        Layout.fillWidth: true
                        text: "• " + S.DoNotPrivacyInformation + "\n• " + S.AllChatStoredServer + "\n• " + S.chatWillCleanedUp
                              + "\n• " + S.EnterIDChatRecords + "\n• " + S.ReinstallingResetID + "\n• " + S.keepIDSecure
                              + "\n• " + S.contentGeneratedAI + "\n"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeight: 1.4
                        color: AppTheme.onSurfaceVariant
                    }
                }
            }

            Button {
                objectName: "startAiChat"
                Accessible.name: S.StartAIChat
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.preferredHeight: 56
                Material.background: page.blue
                Material.foreground: "white"
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "chat"; color: "white" }
                    Label { text: S.StartAIChat; color: "white"; font.pixelSize: 16 }
                    Item { Layout.fillWidth: true }
                }
                onClicked: loginState.navigateToChat()
            }
        }
    }

    EditUserIdSheet {
        id: editSheet
        onSaved: (userId, useUuid, notice) => {
            loginState.applySaved(userId, useUuid)
            snack.showSuccess(notice)
        }
        onRefused: text => snack.showFailure(text)
    }
    SnackBar {
        id: snack
        objectName: "aiSnack"
        // Drawn in the window's overlay, above any sheet or dialog open over the page: a notice
        // raised by a sheet (a refused save) would otherwise sit behind the sheet that raised it.
        parent: Overlay.overlay
        bottomMargin: 88
    }
}
