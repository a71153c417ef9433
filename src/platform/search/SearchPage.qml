import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// A full-screen search page: a text field in the top bar with a back arrow before it and a
// clear button after it, and below it one list that shows the suggestions while typing and
// the results after submitting, a spinner while a search runs, or an error text. The page
// knows nothing of what is searched: the user of it gives the model, the row delegate and
// the busy and error states, and follows `query`.
Page {
    id: page
    objectName: "searchPage"
    readonly property string query: field.text
    // The field's hint: the page's own search label in the interface language.
    property string hintText: Qt.uiLanguage.startsWith("zh") ? "搜索" : "Search"
    property int fieldFontSize: 15
    property var model
    property Component delegate
    property bool busy: false
    property string errorText
    // true after the user submitted the query, until the query changes again.
    property bool showingResults: false
    property color listBackground: AppTheme.surface
    signal closeRequested()
    signal submitted(string query)

    function clear() {
        field.text = ""
        showingResults = false
        field.forceActiveFocus()
    }

    background: Rectangle { color: page.listBackground }

    header: AppBar {
        endMargin: 4
        backObjectName: "searchBack"
        onBackClicked: page.closeRequested()
        titleContent: TextField {
            id: field
            objectName: "searchField"
            Accessible.name: page.hintText
            Accessible.searchEdit: true
            Layout.fillWidth: true
            placeholderText: page.hintText
            font.pixelSize: page.fieldFontSize
            color: AppTheme.onSurface
            placeholderTextColor: AppTheme.onSurfaceVariant
            // No underline here, so none of the style's room below for it: the text and its hint
            // stand on the line of the back arrow.
            background: Item {}
            topPadding: 8
            bottomPadding: 8
            focus: true
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onTextEdited: page.showingResults = false
            onAccepted: {
                page.showingResults = true
                page.submitted(text)
            }
        }
        ToolButton {
            objectName: "searchClear"
            Accessible.name: S.controlClear
            contentItem: AppIcon { name: "close" }
            onClicked: page.clear()
        }
    }

    ListView {
        id: list
        objectName: "searchList"
        anchors.fill: parent
        visible: !page.busy && page.errorText === ""
        clip: true
        model: page.model
        delegate: page.delegate
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
    }

    BusyIndicator {
        objectName: "searchBusy"
        anchors.centerIn: parent
        running: page.busy
        visible: running
    }

    Label {
        objectName: "searchError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: !page.busy && page.errorText !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.errorText
        textFormat: Text.PlainText
        color: AppTheme.error
    }

    Keys.onEscapePressed: page.closeRequested()
    Component.onCompleted: field.forceActiveFocus()
}
