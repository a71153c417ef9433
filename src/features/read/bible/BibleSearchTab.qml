import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// One scope of the Bible search: the field, the count line and the hits.
Item {
    id: tab
    objectName: "bibleSearchTab_" + scope
    property string version: "ckjv"
    property string scope: "all"
    property bool focusField: false
    readonly property BibleSearchState searchState: search
    signal chosen(string book, int chapter, int verse)

    BibleSearchState { id: search }
    Component.onCompleted: {
        search.start(tab.version, tab.scope)
        field.text = search.restoredText
        if (tab.focusField)
            field.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        TextField {
            id: field
            objectName: "searchField_" + tab.scope
            Layout.fillWidth: true
            placeholderText: search.hint
            leftPadding: 44
            rightPadding: 40
            inputMethodHints: Qt.ImhNoPredictiveText
            background: Rectangle { radius: 24; color: AppTheme.surfaceContainerHigh; implicitHeight: 44 }
            onTextEdited: search.textChanged(text)
            AppIcon { x: 14; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; color: AppTheme.onSurfaceVariant }
            ToolButton {
                objectName: "searchClear_" + tab.scope
                visible: field.text !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "close"; size: 18; color: AppTheme.onSurfaceVariant }
                onClicked: {
                    field.clear()
                    search.textChanged("")
                }
            }
        }
        Label {
            objectName: "searchCount_" + tab.scope
            visible: search.showCount
            text: search.countText
            font.pixelSize: 12
            color: AppTheme.primary
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: "searchMessage_" + tab.scope
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: text !== ""
                text: search.bodyText
                color: search.view === BibleSearchState.Failed ? AppTheme.error : "grey"
            }
            BusyIndicator { anchors.centerIn: parent; visible: search.view === BibleSearchState.Searching; running: visible }
            ListView {
                objectName: "searchHits_" + tab.scope
                anchors.fill: parent
                visible: search.view === BibleSearchState.Hits
                clip: true
                spacing: 8
                model: search.results
                delegate: ItemDelegate {
                    id: card
                    required property int index
                    required property string bookName
                    required property int chapter
                    required property int verse
                    required property string reference
                    required property string richText
                    objectName: "searchHit" + index
                    width: ListView.view.width
                    padding: 12
                    background: Rectangle {
                        radius: 12
                        color: card.pressed ? AppTheme.surfaceContainerHigh : AppTheme.surface
                        border.width: 1
                        border.color: AppTheme.outlineVariant
                    }
                    contentItem: ColumnLayout { // qmllint disable deferred-property-id
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Rectangle {
                                implicitWidth: refLabel.implicitWidth + 12
                                implicitHeight: refLabel.implicitHeight + 4
                                radius: 6
                                color: AppTheme.primaryContainer
                                Label {
                                    id: refLabel
                                    anchors.centerIn: parent
                                    text: card.reference
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: AppTheme.onPrimaryContainer
                                }
                            }
                            Item { Layout.fillWidth: true }
                            AppIcon { name: "chevron_right"; size: 20; color: AppTheme.onSurfaceVariant }
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.RichText
                            wrapMode: Text.Wrap
                            text: card.richText
                            font.pixelSize: 15
                            lineHeight: 1.7
                            color: AppTheme.onSurface
                        }
                    }
                    onClicked: tab.chosen(card.bookName, card.chapter, card.verse) // qmllint disable unqualified
                }
            }
        }
    }
}
