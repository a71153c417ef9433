import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The Sheet tab: the hymn's sheet text as GitHub-flavoured Markdown, selectable; links do nothing.
Item {
    id: tab
    objectName: "playHymnBrowse"
    property var lyricStyle
    property real activeFontSize: 18
    property real activeLineHeight: 1.5
    readonly property alias tabState: logic

    SheetTabState {
        id: logic
        fontSize: tab.activeFontSize
        lineHeight: tab.activeLineHeight
        linkColor: AppTheme.primary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "sheetPlaceholder"
                visible: logic.showPlaceholder
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: logic.placeholder
                textFormat: Text.PlainText
                color: "grey"
                font.pixelSize: 18
                lineHeightMode: Text.FixedHeight
                lineHeight: 1.5 * font.pixelSize
            }

            ScrollView {
                visible: !logic.showPlaceholder
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                contentWidth: availableWidth
                clip: true
                TextEdit {
                    id: sheetText
                    objectName: "sheetText"
                    width: parent ? parent.width : 0
                    topPadding: 16
                    bottomPadding: 16
                    readOnly: true
                    selectByMouse: true
                    persistentSelection: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.RichText
                    text: logic.html
                    font.pixelSize: logic.fontSize
                    color: AppTheme.onSurface
                    selectionColor: AppTheme.primaryContainer
                    selectedTextColor: AppTheme.onPrimaryContainer
                    // The platform's usual menu on a selection: a right click or a long press.
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: if (sheetText.selectedText.length > 0) copyMenu.popup()
                    }
                    TapHandler {
                        acceptedDevices: PointerDevice.TouchScreen
                        onLongPressed: if (sheetText.selectedText.length > 0) copyMenu.popup()
                    }
                    Menu {
                        id: copyMenu
                        objectName: "sheetCopyMenu"
                        MenuItem {
                            objectName: "sheetCopy"
                            text: S.Copy
                            onTriggered: sheetText.copy()
                        }
                    }
                }
            }
        }

        MiniPlayer {
            Layout.fillWidth: true
            openOnTap: false
            heroTag: "browse"
        }
    }
}
