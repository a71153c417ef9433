import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// Version, font size, audio switch and the re-download of the version's database.
GuardedBottomSheet {
    id: sheet
    objectName: "bibleOptionsSheet"
    sheetHeight: height * 0.6
    sheetRadius: 20
    sheetColor: bp.pageBackground
    bodyTopMargin: 12
    bodySideMargin: 0
    dragAreaHeight: bodyTopMargin + optionsHeader.height + 32
    property BiblePageState target: null

    function openFor(pageState) {
        target = pageState
        optionsState.open(pageState.version, pageState.fontSize, pageState.audioEnabled)
        open()
    }
    onClosed: optionsState.closed()

    BibleOptionsSheetState {
        id: optionsState
        onOptionsChanged: (version, fontSize, audioEnabled, redownloaded) => {
            if (sheet.target) sheet.target.applyOptions(version, fontSize, audioEnabled, redownloaded)
        }
    }

    BiblePalette { id: bp; isDark: sheet.Material.theme === Material.Dark }
    readonly property color primary: bp.ink
    readonly property color accent: bp.gold
    readonly property color muted: bp.muted

    Material.accent: accent

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: sheet.sheetHeight - sheet.bodyTopMargin
        spacing: 0
        RowLayout {
            id: optionsHeader
            Layout.fillWidth: true
            Layout.margins: 16
            Label { text: S.readingOptions; font.pixelSize: 18; font.bold: true; font.letterSpacing: 1.2; color: sheet.primary; Layout.fillWidth: true }
            ToolButton {
                objectName: "bibleOptionsClose"
                Accessible.name: S.controlClose
                contentItem: AppIcon { name: "close"; color: sheet.muted }
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: bp.divider }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: column.implicitHeight + 32
            ColumnLayout {
                id: column
                x: 16; y: 16
                width: parent.width - 32
                spacing: 16
                Label { text: S.versionSelection; font.pixelSize: 14; font.bold: true; color: sheet.muted }
                Repeater {
                    model: optionsState.versions
                    RadioButton {
                        required property var modelData
                        objectName: "bibleVersion:" + modelData.key
                        // own text: the fixed version names
                        text: modelData.name
                        checked: optionsState.selectedVersion === modelData.key // qmllint disable unqualified
                        // The Material radio button draws its text in its foreground colour.
                        Material.foreground: sheet.primary // qmllint disable unqualified
                        onClicked: optionsState.chooseVersion(modelData.key) // qmllint disable unqualified
                    }
                }
                Label { text: S.fontSize; font.pixelSize: 14; font.bold: true; color: sheet.muted }
                RowLayout {
                    Layout.fillWidth: true
                    Label { text: "A"; font.pixelSize: 14; color: "grey" }
                    Slider {
                        id: slider
                        objectName: "bibleFontSlider"
                        Accessible.name: S.fontSize
                        Layout.fillWidth: true
                        from: optionsState.minFontSize
                        to: optionsState.maxFontSize
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: optionsState.fontSize
                        // A drag previews and saves once at its end; a wheel step saves at once.
                        onMoved: pressed ? optionsState.previewFontSize(value) : optionsState.commitFontSize(value)
                        onPressedChanged: if (!pressed) optionsState.commitFontSize(value)
                        // The style's track, but the part past the thumb in the sheet's divider colour.
                        background: Rectangle {
                            x: slider.leftPadding
                            y: slider.topPadding + (slider.availableHeight - height) / 2
                            implicitWidth: 200
                            implicitHeight: 48
                            width: slider.availableWidth
                            height: 4
                            color: bp.divider // qmllint disable unqualified
                            Rectangle {
                                width: slider.position * parent.width
                                height: parent.height
                                color: sheet.accent // qmllint disable unqualified
                            }
                        }
                        // The value with one decimal above the thumb while it is dragged.
                        ToolTip {
                            objectName: "bibleFontSliderLabel"
                            parent: slider.handle
                            visible: slider.pressed
                            text: slider.value.toFixed(1)
                        }
                    }
                    Label { text: "A"; font.pixelSize: 22; color: "grey" }
                }
                Label {
                    objectName: "bibleFontPreview"
                    Layout.alignment: Qt.AlignHCenter
                    text: optionsState.fontSize.toFixed(1) + " px"
                    textFormat: Text.PlainText
                    font.pixelSize: optionsState.fontSize
                    font.weight: Font.Medium
                    color: sheet.primary
                }
                Label { text: S.playFunction; font.pixelSize: 14; font.bold: true; color: sheet.muted }
                SwitchDelegate {
                    objectName: "bibleAudioSwitch"
                    Accessible.name: S.enableAudioPlayback
                    Layout.fillWidth: true
                    // With a text the style puts the switch at the row's end, not in its middle;
                    // the content below draws it with its subtitle.
                    text: S.enableAudioPlayback
                    checked: optionsState.audioEnabled
                    contentItem: Column {
                        Label { text: S.enableAudioPlayback; color: sheet.primary }
                        Label { text: S.closingInstructions; font.pixelSize: 12; color: "grey"; wrapMode: Text.Wrap; width: parent.width }
                    }
                    onToggled: optionsState.setAudio(checked)
                }
                Label { text: S.dataManagement; font.pixelSize: 14; font.bold: true; color: sheet.muted }
                ItemDelegate {
                    objectName: "bibleRedownloadRow"
                    Accessible.name: S.reDownloadBible
                    Layout.fillWidth: true
                    enabled: !optionsState.downloading
                    onClicked: confirm.open()
                    contentItem: RowLayout {
                        AppIcon { name: "download"; color: sheet.primary; size: 22 }
                        Column {
                            Layout.fillWidth: true
                            Label { text: S.reDownloadBible; color: sheet.primary }
                            Label {
                                objectName: "bibleDownloadStatus"
                                width: parent.width
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                text: optionsState.downloadStatus.length > 0
                                      ? optionsState.downloadStatus
                                      : S.reDownloadCurrentVersion + "(" + optionsState.selectedVersionName + ")"
                                textFormat: Text.PlainText
                                color: optionsState.downloadStatus.length > 0 ? sheet.accent : "grey"
                            }
                        }
                        BusyIndicator { running: optionsState.downloading; visible: running; implicitWidth: 20; implicitHeight: 20; padding: 0 }
                        AppIcon { visible: !optionsState.downloading; name: "chevron_right"; color: "grey"; size: 20 }
                    }
                }
            }
        }
    }

    // Asks before the working file is replaced.
    GuardedDialog {
        id: confirm
        objectName: "bibleRedownloadConfirm"
        title: S.redownloadTitle
        Label {
            Layout.fillWidth: true
            text: S.redownloadConfirm
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
        }
        buttons: [
            Button {
                objectName: "bibleRedownloadCancel"
                text: S.cancel
                flat: true
                onClicked: confirm.close()
            },
            Button {
                objectName: "bibleRedownloadAccept"
                text: S.download
                flat: true
                onClicked: {
                    confirm.close()
                    optionsState.redownload()
                }
            }
        ]
    }
}
