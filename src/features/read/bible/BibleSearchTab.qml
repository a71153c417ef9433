import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate: the
// engine resolves them there, Qt 6.4's lint cannot.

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
        if (tab.focusField)
            field.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        ReadSearchField {
            id: field
            objectName: "searchField_" + tab.scope
            Layout.fillWidth: true
            tab: search.tab
            placeholderText: search.hint
        }
        Label {
            objectName: "searchCount_" + tab.scope
            visible: search.tab.showCount
            text: search.countText
            textFormat: Text.PlainText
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
                textFormat: Text.PlainText
                color: search.view === BibleSearchState.Failed ? AppTheme.error : "grey"
            }
            BusyIndicator { anchors.centerIn: parent; visible: search.view === BibleSearchState.Searching; running: visible }
            ListView {
                objectName: "searchHits_" + tab.scope
                anchors.fill: parent
                visible: search.view === BibleSearchState.Hits
                clip: true
                spacing: 8
                model: visible ? search.tab.results : null
                delegate: ReadHitCard {
                    required property int index
                    required property string bookName
                    required property int chapter
                    required property int verse
                    required property string verseText
                    required property string reference
                    objectName: "searchHit" + index
                    width: ListView.view ? ListView.view.width : 0
                    label: reference
                    labelPixelSize: 12
                    bodyText: verseText
                    query: search.tab.query // qmllint disable unqualified
                    onTapped: tab.chosen(bookName, chapter, verse) // qmllint disable unqualified
                }
            }
        }
    }
}
