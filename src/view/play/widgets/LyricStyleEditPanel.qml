import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The content of both edit-style dialogs. Every change shows at once and is stored at once;
// there is no confirm step.
ScrollView {
    id: panel
    property bool withTranslation: false
    // The style to start from; taken once.
    property var style
    signal styleEdited(var style)
    readonly property alias editor: editor

    onStyleChanged: if (style !== undefined) editor.start(style)
    contentWidth: availableWidth
    clip: true

    LyricStyleEditor {
        id: editor
        withTranslation: panel.withTranslation
        onStyleEdited: (s) => panel.styleEdited(s)
    }

    component SizeSlider: Slider {
        from: 12; to: 36; stepSize: 1; snapMode: Slider.SnapAlways
        Layout.fillWidth: true
        ToolTip.visible: pressed
        ToolTip.text: Math.round(value).toString()
    }

    ColumnLayout {
        width: panel.availableWidth
        spacing: 4

        Label { objectName: "activeSizeText"; textFormat: Text.PlainText; text: S.activeFontSize + ": " + Math.round(editor.activeFontSize || 16) }
        SizeSlider {
            objectName: "activeSizeSlider"
            Accessible.name: S.activeFontSize
            value: editor.activeFontSize || 16
            onMoved: editor.setActiveFontSize(value)
        }
        Label { objectName: "textSizeText"; textFormat: Text.PlainText; text: S.textFontSize + ": " + Math.round(editor.textFontSize || 16) }
        SizeSlider {
            objectName: "textSizeSlider"
            Accessible.name: S.textFontSize
            value: editor.textFontSize || 16
            onMoved: editor.setTextFontSize(value)
        }
        Label {
            objectName: "translationSizeText"
            visible: panel.withTranslation
            text: S.translationFontSize + ": " + Math.round(editor.translationFontSize || 16)
            textFormat: Text.PlainText
        }
        SizeSlider {
            objectName: "translationSizeSlider"
            Accessible.name: S.translationFontSize
            visible: panel.withTranslation
            value: editor.translationFontSize || 16
            onMoved: editor.setTranslationFontSize(value)
        }
        RowLayout {
            spacing: 12
            Label { text: S.activeHeight + "-" }
            ComboBox {
                objectName: "heightChoice"
                model: editor.heightItems
                currentIndex: editor.heightIndex
                onActivated: (i) => editor.chooseHeight(i)
            }
        }
        RowLayout {
            spacing: 12
            Label { text: S.lineTextAlign + "-" }
            ComboBox {
                objectName: "lineAlignChoice"
                model: editor.lineAlignItems
                currentIndex: editor.lineAlignIndex
                onActivated: (i) => editor.chooseLineAlign(i)
            }
        }
        RowLayout {
            spacing: 12
            Label { text: S.contentAlignment + "-" }
            ComboBox {
                objectName: "contentAlignChoice"
                model: editor.contentAlignItems
                currentIndex: editor.contentAlignIndex
                onActivated: (i) => editor.chooseContentAlign(i)
            }
        }
    }
}
