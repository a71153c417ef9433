import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The user-ID editor: a generated UUID (recommended) or a custom id held to the length and
// class rules, with its strength; saving stores the id and its mode.
GuardedBottomSheet {
    id: sheet
    objectName: "editUserIdSheet"
    handleWidth: 40
    readonly property alias editState: editState
    readonly property bool dark: AppTheme.dark
    readonly property color blue: "#1e88e5"
    readonly property color orange: "#fb8c00"
    readonly property color green: "#43a047"
    readonly property color red: "#e53935"
    readonly property color blueTint: dark ? Qt.rgba(0.12, 0.53, 0.9, 0.16) : "#E3F2FD"
    readonly property color orangeTint: dark ? Qt.rgba(0.98, 0.55, 0, 0.16) : "#FFF3E0"

    // Both stored; the page shows the new id and the notice.
    signal saved(string userId, bool useUuid, string notice)
    // A refused save's notice.
    signal refused(string text)

    sheetHeight: Math.min(content.implicitHeight + 24, height * 0.92)
    sheetRadius: 20
    bodyTopMargin: 24
    bodySideMargin: 0

    function openFor(userId, useUuid) {
        editState.open(userId, useUuid)
        field.text = editState.inputText
        open()
    }

    EditUserIdSheetState {
        id: editState
        onErrorShown: text => sheet.refused(text)
        onAskWeakWarning: weakDialog.open()
        onAskComplexityWarning: complexityDialog.open()
        onSaved: (userId, useUuid, notice) => {
            sheet.close()
            sheet.saved(userId, useUuid, notice)
        }
        onInputTextChanged: {
            if (field.text !== editState.inputText)
                field.text = editState.inputText
        }
    }

    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: sheet.sheetHeight - sheet.bodyTopMargin
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: 20
            width: parent.width - 40
            spacing: 14

            Label {
                text: S.ModifyUserID
                font.pixelSize: 20
                font.bold: true
                color: AppTheme.onSurface
            }

            // The id in use.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: currentColumn.implicitHeight + 24
                radius: 10
                color: AppTheme.surfaceContainerHigh
                ColumnLayout {
                    id: currentColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4
                    Label { text: S.CurrentID; color: AppTheme.onSurfaceVariant; font.pixelSize: 13 }
                    Label {
                        objectName: "currentUserIdText"
                        Layout.fillWidth: true
                        text: editState.currentUserId !== "" ? editState.currentUserId : S.NotSet
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: "monospace"
                        font.pixelSize: 15
                        color: AppTheme.onSurface
                    }
                }
            }

            Label { text: S.IDGenerationMethod; font.bold: true; color: AppTheme.onSurface }

            ModeTile {
                objectName: "uuidModeTile"
                Layout.fillWidth: true
                selected: editState.useUuid
                iconName: "auto_awesome"
                title: S.UUIDGeneration
                subtitle: S.UniqueNoSet
                tint: sheet.blue
                fill: sheet.blueTint
                badge: S.Recommendation
                onClicked: editState.chooseUuid()
            }
            ModeTile {
                objectName: "manualModeTile"
                Layout.fillWidth: true
                selected: !editState.useUuid
                iconName: "edit"
                title: S.manualInput
                subtitle: S.IDSynchronization
                tint: sheet.orange
                fill: sheet.orangeTint
                onClicked: editState.chooseManual()
            }

            // UUID mode.
            Rectangle {
                objectName: "uuidSection"
                visible: editState.useUuid
                Layout.fillWidth: true
                Layout.preferredHeight: uuidColumn.implicitHeight + 24
                radius: 12
                color: sheet.blueTint
                ColumnLayout {
                    id: uuidColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    RowLayout {
                        spacing: 6
                        AppIcon { name: "auto_awesome"; size: 18; color: sheet.blue }
                        Label { text: S.UUIDGeneration; color: sheet.blue; font.bold: true }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: uuidText.implicitHeight + 20
                        radius: 8
                        color: AppTheme.surface
                        border.color: Qt.rgba(sheet.blue.r, sheet.blue.g, sheet.blue.b, 0.4)
                        Label {
                            id: uuidText
                            objectName: "generatedUuidText"
                            anchors.centerIn: parent
                            width: parent.width - 16
                            horizontalAlignment: Text.AlignHCenter
                            text: editState.generatedUuid
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            font.family: "monospace"
                            font.pixelSize: 14
                            color: AppTheme.onSurface
                        }
                    }
                    Button {
                        objectName: "generateAgain"
                        Accessible.name: S.GenerateAgain
                        Layout.alignment: Qt.AlignHCenter
                        flat: true
                        Material.foreground: sheet.blue
                        background: Rectangle {
                            radius: 18
                            color: "transparent"
                            border.color: sheet.blue
                        }
                        contentItem: RowLayout {
                            spacing: 6
                            AppIcon { name: "refresh"; size: 18; color: sheet.blue }
                            Label { text: S.GenerateAgain; color: sheet.blue }
                        }
                        onClicked: editState.generateNewUuid()
                    }
                }
            }

            // Manual mode.
            Rectangle {
                objectName: "manualSection"
                visible: !editState.useUuid
                Layout.fillWidth: true
                Layout.preferredHeight: manualColumn.implicitHeight + 24
                radius: 12
                color: sheet.orangeTint
                ColumnLayout {
                    id: manualColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        AppIcon { name: "edit"; size: 18; color: sheet.orange }
                        Label { Layout.fillWidth: true; text: S.CustomID; color: sheet.orange; font.bold: true }
                        AppIcon {
                            objectName: "inputStatusIcon"
                            visible: editState.inputText !== ""
                            name: editState.isValid ? "check_circle" : "error"
                            size: 20
                            color: editState.isValid ? sheet.green : sheet.red
                        }
                    }
                    OutlinedTextField {
                        id: field
                        objectName: "userIdField"
                        Layout.fillWidth: true
                        filled: true
                        label: S.EnterUserID
                        placeholderText: S.Characters3Types
                        leadingIcon: "badge"
                        // No maximumLength: the field's own cut counts UTF-16 units and would
                        // split a character; the state cuts on a character boundary instead.
                        font.family: "monospace"
                        font.pixelSize: 15
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        onTextChanged: editState.inputText = text
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            objectName: "fieldErrorText"
                            Layout.fillWidth: true
                            text: editState.fieldError !== "" ? editState.fieldError : S.SupportsTypes
                            textFormat: Text.PlainText
                            color: editState.fieldError !== "" ? sheet.red : AppTheme.onSurfaceVariant
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "fieldCounter"
                            text: editState.inputText.length + "/" + editState.maximumLength
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppTheme.onSurfaceVariant
                        }
                    }
                    Rectangle {
                        objectName: "statusBox"
                        visible: editState.statusMessage !== "" && editState.inputText !== ""
                        Layout.fillWidth: true
                        Layout.preferredHeight: statusRow.implicitHeight + 16
                        radius: 8
                        color: editState.isValid ? Qt.rgba(0.26, 0.63, 0.28, 0.14) : Qt.rgba(0.9, 0.22, 0.21, 0.12)
                        RowLayout {
                            id: statusRow
                            x: 10
                            width: parent.width - 20
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            AppIcon {
                                name: editState.isValid ? "check_circle" : "warning"
                                size: 18
                                color: editState.isValid ? sheet.green : sheet.red
                            }
                            Label {
                                objectName: "statusText"
                                Layout.fillWidth: true
                                text: editState.statusMessage
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: editState.isValid ? sheet.green : sheet.red
                            }
                        }
                    }
                    ColumnLayout {
                        objectName: "strengthBlock"
                        visible: editState.inputText !== ""
                        Layout.fillWidth: true
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; text: S.IDStrength; color: AppTheme.onSurface }
                            Label {
                                objectName: "strengthLabel"
                                text: [S.TextIntensity1, S.TextIntensity2, S.TextIntensity3, S.TextIntensity4,
                                       S.TextIntensity5][editState.strengthLevel - 1]
                                textFormat: Text.PlainText
                                color: strengthBar.color
                                font.bold: true
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 6
                            radius: 3
                            color: AppTheme.dark ? "#424242" : "#E0E0E0"
                            Rectangle {
                                id: strengthBar
                                width: parent.width * editState.strength / 100
                                height: parent.height
                                radius: 3
                                color: ["#43a047", "#8bc34a", "#fb8c00", "#f4511e", "#e53935"][editState.strengthLevel - 1]
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: reqColumn.implicitHeight + 20
                        radius: 8
                        color: AppTheme.surface
                        ColumnLayout {
                            id: reqColumn
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 4
                            Label { text: S.ComplexityRequirements; font.bold: true; color: AppTheme.onSurface }
                            RequirementRow { objectName: "reqLength"; text: S.IDLengthLeast8; met: editState.lengthMet }
                            RequirementRow { objectName: "reqCapital"; text: S.capitalLetters; met: editState.capitalMet }
                            RequirementRow { objectName: "reqLower"; text: S.lowercaseLetters; met: editState.lowerMet }
                            RequirementRow { objectName: "reqDigit"; text: S.numberCustomID; met: editState.digitMet }
                            RequirementRow { objectName: "reqSpecial"; text: S.specialSymbols; met: editState.specialMet }
                            Label {
                                text: S.AtLeast3Items
                                font.italic: true
                                font.pixelSize: 12
                                color: AppTheme.onSurfaceVariant
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                spacing: 12
                Button {
                    objectName: "editCancel"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    flat: true
                    text: S.Cancel
                    background: Rectangle {
                        radius: 20
                        color: "transparent"
                        border.color: AppTheme.outline
                    }
                    onClicked: sheet.close()
                }
                Button {
                    objectName: "editSave"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    enabled: editState.canSave
                    highlighted: true
                    text: S.save
                    Material.accent: editState.useUuid ? sheet.blue : sheet.orange
                    onClicked: editState.save()
                }
            }
        }
    }

    GuardedDialog {
        id: weakDialog
        objectName: "weakIdDialog"
        property bool answer: false
        title: S.WeakIDWarning
        onAboutToShow: answer = false
        onClosed: editState.answerWeakWarning(answer)
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "warning"; size: 40; color: sheet.red }
        Label {
            Layout.fillWidth: true
            text: S.WeakIDWarning1 + "\n\n" + S.WeakIDWarning2 + "\n\n" + S.WeakIDWarning3
            wrapMode: Text.Wrap
            color: AppTheme.onSurfaceVariant
        }
        buttons: [
            Button {
                objectName: "weakReEnter"
                flat: true
                text: S.reEnter
                onClicked: weakDialog.close()
            },
            Button {
                objectName: "weakContinue"
                highlighted: true
                Material.accent: sheet.red
                text: S.ContinueToUse
                onClicked: {
                    weakDialog.answer = true
                    weakDialog.close()
                }
            }
        ]
    }
    GuardedDialog {
        id: complexityDialog
        objectName: "complexityDialog"
        property bool answer: false
        title: S.Tips
        onAboutToShow: answer = false
        onClosed: editState.answerComplexityWarning(answer)
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "info"; size: 40; color: sheet.orange }
        Label {
            Layout.fillWidth: true
            text: S.WantContinueSaving
            wrapMode: Text.Wrap
            color: AppTheme.onSurfaceVariant
        }
        buttons: [
            Button {
                objectName: "complexityModify"
                flat: true
                text: S.modify
                onClicked: complexityDialog.close()
            },
            Button {
                objectName: "complexitySave"
                highlighted: true
                text: S.save
                onClicked: {
                    complexityDialog.answer = true
                    complexityDialog.close()
                }
            }
        ]
    }
}
