import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Version, font size, audio switch and the re-download of the version's database.
BibleSheet {
    id: sheet
    objectName: "bibleOptionsSheet"
    heightShare: 0.6
    property BiblePageState target: null

    function openFor(pageState) {
        target = pageState
        optionsState.open(pageState.version, pageState.fontSize, pageState.audioEnabled)
        open()
    }

    BibleOptionsSheetState {
        id: optionsState
        onOptionsChanged: (version, fontSize, audioEnabled, redownloaded) => {
            if (sheet.target) sheet.target.applyOptions(version, fontSize, audioEnabled, redownloaded)
        }
    }

    readonly property bool dark: Material.theme === Material.Dark
    readonly property color primary: dark ? "#B6C8BB" : "#2C3E35"
    readonly property color accent: dark ? "#D4B370" : "#C5A059"
    readonly property color muted: dark ? "#8E9C92" : "grey"

    background: Rectangle { color: sheet.dark ? "#171B18" : "#FAF8F5"; radius: 20 }
    Material.accent: accent

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Label { text: S.readingOptions; font.pixelSize: 18; font.bold: true; font.letterSpacing: 1.2; color: sheet.primary; Layout.fillWidth: true }
            ToolButton { text: "\u2715"; palette.buttonText: sheet.muted; onClicked: sheet.close() }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: sheet.dark ? "#2A302C" : "#E0DACE" }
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
                        text: modelData.name
                        checked: optionsState.selectedVersion === modelData.key
                        palette.windowText: sheet.primary
                        onClicked: optionsState.chooseVersion(modelData.key)
                    }
                }
                Label { text: S.fontSize; font.pixelSize: 14; font.bold: true; color: sheet.muted }
                RowLayout {
                    Layout.fillWidth: true
                    Label { text: "A"; font.pixelSize: 14; color: "grey" }
                    Slider {
                        id: slider
                        objectName: "bibleFontSlider"
                        Layout.fillWidth: true
                        from: optionsState.minFontSize
                        to: optionsState.maxFontSize
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: optionsState.fontSize
                        onMoved: optionsState.previewFontSize(value)
                        onPressedChanged: if (!pressed) optionsState.commitFontSize(value)
                    }
                    Label { text: "A"; font.pixelSize: 22; color: "grey" }
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: optionsState.fontSize.toFixed(1) + " px"
                    font.pixelSize: optionsState.fontSize
                    font.weight: Font.Medium
                    color: sheet.primary
                }
                Label { text: S.playFunction; font.pixelSize: 14; font.bold: true; color: sheet.muted }
                SwitchDelegate {
                    Layout.fillWidth: true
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
                    Layout.fillWidth: true
                    enabled: !optionsState.downloading
                    onClicked: confirm.open()
                    contentItem: RowLayout {
                        Label { text: "\u2B73"; color: sheet.primary; font.pixelSize: 20 }
                        Column {
                            Layout.fillWidth: true
                            Label { text: S.reDownloadBible; color: sheet.primary }
                            Label {
                                width: parent.width
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                text: optionsState.downloadStatus.length > 0
                                      ? optionsState.downloadStatus
                                      : S.reDownloadCurrentVersion + "(" + optionsState.selectedVersionName + ")"
                                color: optionsState.downloadStatus.length > 0 ? sheet.accent : "grey"
                            }
                        }
                        BusyIndicator { running: optionsState.downloading; visible: running; implicitWidth: 20; implicitHeight: 20 }
                        Label { visible: !optionsState.downloading; text: "\u203A"; color: "grey"; font.pixelSize: 20 }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "bibleRedownloadConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: S.redownloadTitle
        property double openedAt: 0
        onOpened: openedAt = Date.now()
        closePolicy: Popup.NoAutoClose
        Label { text: S.redownloadConfirm; wrapMode: Text.Wrap; width: Math.min(sheet.width - 96, 420) }
        footer: DialogButtonBox {
            Button { text: S.cancel; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: S.download; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: optionsState.redownload()
        Shortcut { sequence: "Esc"; enabled: confirm.opened; onActivated: if (Date.now() - confirm.openedAt > 600) confirm.reject() }
    }
}
