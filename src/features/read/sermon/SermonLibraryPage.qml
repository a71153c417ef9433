import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The sermons of one language to choose from; a choice closes the page with its date code.
Page {
    id: page
    objectName: "sermonLibraryPage"
    property string lang: "zh"
    // Called with (date code, block -1) when a sermon is chosen.
    property var chosen: null
    readonly property alias libraryState: ls
    readonly property var tx: ls.texts

    SermonLibraryState {
        id: ls
        lang: page.lang
    }
    Component.onCompleted: ls.start()

    function choose(code) {
        const done = page.chosen
        Router.pop()
        if (done)
            done(code, -1)
    }

    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        startMargin: 0
        endMargin: 4
        spacing: 5
        onBackClicked: Router.pop()
        titleContent: [
            Label {
                visible: !ls.searching
                Layout.fillWidth: true
                text: page.tx.libraryTitle
                font.pixelSize: 20
                color: AppTheme.onSurface
            },
            TextField {
                id: field
                objectName: "libraryQuery"
                visible: ls.searching
                Layout.fillWidth: true
                placeholderText: page.tx.librarySearchHint
                background: Item {}
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextChanged: ls.query = text
                onVisibleChanged: if (visible) forceActiveFocus()
            }
        ]
        TipButton {
            objectName: "librarySearchToggle"
            contentItem: AppIcon { name: ls.searching ? "close" : "search" }
            tip: page.tx.listSearch
            onClicked: {
                if (ls.searching)
                    field.clear()
                ls.searching = !ls.searching
            }
        }
    }

    BusyIndicator { anchors.centerIn: parent; visible: ls.loading; running: visible }

    ColumnLayout {
        objectName: "libraryError"
        visible: !ls.loading && ls.errorText !== ""
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cloud_download"; size: 48; color: AppTheme.onSurfaceVariant }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: ls.errorText
            textFormat: Text.PlainText
            color: AppTheme.onSurface
        }
        OutlinedButton {
            objectName: "libraryRetry"
            Layout.alignment: Qt.AlignHCenter
            text: "Retry"
            onClicked: ls.reload()
        }
    }

    Label {
        objectName: "libraryEmpty"
        anchors.centerIn: parent
        visible: !ls.loading && ls.errorText === "" && (ls.empty || (ls.filtering && ls.entries.length === 0))
        text: ls.empty ? page.tx.noSermons : page.tx.noSermonFound
        textFormat: Text.PlainText
        color: AppTheme.onSurfaceVariant
    }

    ListView {
        objectName: "libraryList"
        anchors.fill: parent
        visible: !ls.loading && ls.errorText === "" && !ls.empty
        clip: true
        bottomMargin: 24
        model: ls.entries
        ScrollBar.vertical: ScrollBar {}
        delegate: Loader {
            id: entry
            required property var modelData
            required property int index
            width: ListView.view ? ListView.view.width : 0
            sourceComponent: modelData.header ? headerRow : tileRow
            Component {
                id: headerRow
                Label {
                    objectName: "libraryHeader:" + entry.modelData.text // qmllint disable unqualified
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 16
                    bottomPadding: 8
                    text: entry.modelData.text // qmllint disable unqualified
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: true
                    color: AppTheme.primary
                }
            }
            Component {
                id: tileRow
                ItemDelegate {
                    objectName: "librarySermon:" + entry.modelData.dateCode + (entry.modelData.recent ? ":recent" : "") // qmllint disable unqualified
                    // Drawn by its own labels: the title names the row, the subtitle follows it.
                    Accessible.name: entry.modelData.title // qmllint disable unqualified
                    Accessible.description: entry.modelData.subtitle // qmllint disable unqualified
                    onClicked: page.choose(entry.modelData.dateCode) // qmllint disable unqualified
                    contentItem: RowLayout {
                        spacing: 16
                        AppIcon {
                            name: entry.modelData.recent ? "history" : "article" // qmllint disable unqualified
                            size: 20
                            color: AppTheme.onSurfaceVariant
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: entry.modelData.title // qmllint disable unqualified
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: AppTheme.onSurface
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: entry.modelData.subtitle // qmllint disable unqualified
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 13
                                color: AppTheme.onSurfaceVariant
                            }
                        }
                    }
                    Rectangle {
                        objectName: "libraryDivider"
                        // The found rows have dividers between them; the grouped list puts one
                        // after every row.
                        visible: !(ls.filtering && entry.index === ls.entries.length - 1) // qmllint disable unqualified
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        height: 1
                        color: AppTheme.outlineVariant
                    }
                }
            }
        }
    }
}
