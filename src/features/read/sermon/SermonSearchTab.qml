import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// One tab of the sermon search: the field, the count line, and the prompt, progress, failure,
// no-result text or the hit cards.
Item {
    id: tabView
    property SearchTabController tab
    property SermonSearchState searchState
    property bool allTab: true
    signal hitTapped(string dateCode, int blockNumber)
    readonly property var tx: searchState ? searchState.texts : ({})

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        ReadSearchField {
            objectName: "sermonSearchField"
            Layout.fillWidth: true
            tab: tabView.tab
            placeholderText: tabView.allTab ? tabView.tx.searchAllHint : tabView.tx.searchThisHint
        }
        Label {
            objectName: "sermonSearchCount"
            visible: tabView.tab && tabView.tab.showCount
            text: tabView.searchState && tabView.tab ? tabView.searchState.countText(tabView.tab.resultCount) : ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.primary
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property string mode: !tabView.tab ? "prompt"
                : tabView.tab.hasError ? "error"
                : (tabView.tab.loading && tabView.tab.query !== "") ? "loading"
                : tabView.tab.query === "" ? "prompt"
                : tabView.tab.resultCount === 0 ? "none" : "list"
            id: body

            Label {
                objectName: "sermonSearchMessage"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: body.mode === "error" || body.mode === "prompt" || body.mode === "none"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: body.mode === "error" ? AppTheme.error : "grey"
                text: body.mode === "error" ? tabView.tx.searchFailed + tabView.tab.errorText
                    : body.mode === "none" ? tabView.tx.noResults
                    : tabView.allTab ? tabView.tx.promptAll
                    : tabView.tx.promptThis
                textFormat: Text.PlainText
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: body.mode === "loading"
                running: visible
            }
            ListView {
                objectName: "sermonSearchHits"
                anchors.fill: parent
                visible: body.mode === "list"
                clip: true
                spacing: 8
                model: visible ? tabView.tab.results : null
                delegate: ReadHitCard {
                    required property int index
                    required property string dateCode
                    required property string title
                    required property int blockNumber
                    required property string blockText
                    required property string highlight
                    objectName: "sermonHit:" + index
                    width: ListView.view ? ListView.view.width : 0
                    label: tabView.allTab ? dateCode : "" // qmllint disable unqualified
                    heading: tabView.allTab ? title + " # " + blockNumber // qmllint disable unqualified
                                            : String(blockNumber)
                    bodyText: blockText
                    query: highlight
                    onTapped: tabView.hitTapped(dateCode, blockNumber) // qmllint disable unqualified
                }
            }
        }
    }
}
