import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate: the
// engine resolves them there, Qt 6.4's lint cannot.

// The chat history: the sessions of the user, the open conversation marked. A tap opens a
// session; a swipe from the end towards the start deletes one after a confirmation.
GuardedBottomSheet {
    id: sheet
    objectName: "sessionsSheet"
    property ChatBloc bloc
    property real fraction: 0.7

    sheetHeight: height * fraction
    sheetRadius: 20
    bodyTopMargin: 0
    bodySideMargin: 0

    onAboutToShow: fraction = 0.7

    SessionListModel {
        id: sessions
        bloc: sheet.bloc
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: sheet.sheetHeight
        spacing: 0

        SheetResizeHandle {
            Layout.fillWidth: true
            sheet: sheet
            minimumFraction: 0.3
            maximumFraction: 0.95
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            spacing: 6
            Label {
                text: S.history
                font.pixelSize: 22
                color: AppTheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: "(" + S.deleteRecord + ")"
                font.pixelSize: 14
                elide: Text.ElideRight
                color: AppTheme.onSurfaceVariant
            }
            Label {
                objectName: "sessionsTotal"
                text: S.total + " " + sessions.count
                textFormat: Text.PlainText
                color: AppTheme.onSurfaceVariant
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.outlineVariant
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "sessionsEmpty"
                visible: sessions.count === 0
                anchors.centerIn: parent
                spacing: 12
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "chat_bubble_outline"
                    size: 64
                    color: AppTheme.outline
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: S.noHistory
                    color: AppTheme.outline
                }
            }

            ListView {
                id: list
                objectName: "sessionsList"
                anchors.fill: parent
                visible: sessions.count > 0
                clip: true
                model: sessions
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: SwipeDelegate {
                    id: row
                    required property int index
                    required property string sessionId
                    required property string title
                    required property int messageCount
                    required property bool isCurrent
                    required property bool canOpen
                    objectName: "sessionRow" + index
                    // Drawn by its own labels: known by its title, its message count after it.
                    Accessible.name: title
                    Accessible.description: String(messageCount)
                    width: ListView.view.width
                    height: 64
                    padding: 0
                    leftPadding: 16
                    rightPadding: 16
                    background: Rectangle {
                        color: row.isCurrent ? AppTheme.primaryContainer
                                             : (row.down ? AppTheme.surfaceContainerHighest : AppTheme.surfaceContainerLow)
                    }
                    contentItem: RowLayout { // qmllint disable deferred-property-id
                        spacing: 12
                        Rectangle {
                            objectName: "sessionBadge"
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 20
                            color: row.isCurrent ? AppTheme.primary : AppTheme.surfaceContainerHighest
                            AppIcon {
                                anchors.centerIn: parent
                                name: "chat_bubble"
                                size: 20
                                color: row.isCurrent ? "white" : AppTheme.outline
                            }
                        }
                        Label {
                            objectName: "sessionTitle"
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.bold: row.isCurrent
                            color: row.isCurrent ? AppTheme.onPrimaryContainer : AppTheme.onSurface
                        }
                        Rectangle {
                            Layout.preferredWidth: Math.max(28, countLabel.implicitWidth + 16)
                            Layout.preferredHeight: 22
                            radius: 11
                            color: AppTheme.surfaceContainerHighest
                            Label {
                                id: countLabel
                                objectName: "sessionCount"
                                anchors.centerIn: parent
                                text: row.messageCount
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: AppTheme.onSurfaceVariant
                            }
                        }
                    }
                    // Only the end-to-start swipe: the other side has nothing to show.
                    swipe.enabled: row.canOpen
                    swipe.right: Rectangle {
                        width: row.width // qmllint disable unqualified
                        height: row.height // qmllint disable unqualified
                        color: "#d32f2f"
                        AppIcon {
                            anchors.right: parent.right
                            anchors.rightMargin: 24
                            anchors.verticalCenter: parent.verticalCenter
                            name: "delete"
                            color: "white"
                        }
                    }
                    swipe.onCompleted: confirm.ask(row.sessionId, row.title, row)  // qmllint disable unqualified
                    onClicked: {
                        if (sessions.open(row.index)) // qmllint disable unqualified
                            sheet.close() // qmllint disable unqualified
                    }
                }
                remove: Transition {
                    NumberAnimation { property: "opacity"; to: 0; duration: 150 }
                }
            }
        }
    }

    GuardedDialog {
        id: confirm
        objectName: "deleteSessionDialog"
        // The session asked about, by its id: a row's index can name another session once the
        // list reloads under the open dialog.
        property string sessionId
        property string sessionTitle
        property var swipedRow: null
        property bool accepted: false
        title: S.deleteSession

        function ask(id, t, item) {
            sessionId = id
            sessionTitle = t
            swipedRow = item
            accepted = false
            open()
        }

        onClosed: {
            if (accepted)
                sessions.removeSession(sessionId)
            else if (swipedRow)
                swipedRow.swipe.close()
            swipedRow = null
        }

        Label {
            objectName: "deleteSessionText"
            Layout.fillWidth: true
            text: S.confirmDeletion + " \"" + confirm.sessionTitle + "\" ?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.onSurfaceVariant
        }
        buttons: [
            Button {
                objectName: "deleteSessionCancel"
                flat: true
                text: S.Cancel
                onClicked: confirm.close()
            },
            Button {
                objectName: "deleteSessionConfirm"
                flat: true
                text: S.delete
                Material.foreground: "#d32f2f"
                onClicked: {
                    confirm.accepted = true
                    confirm.close()
                }
            }
        ]
    }
}
