import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvella

// The search field of the reading search tabs: filled, rounded, a search icon in front and a
// clear button while it holds text; every change goes to the tab's controller.
TextField {
    id: field
    property SearchTabController tab
    leftPadding: 44
    rightPadding: 40
    text: tab ? tab.fieldText : ""
    inputMethodHints: Qt.ImhNoPredictiveText
    Accessible.name: placeholderText
    Accessible.searchEdit: true
    EnterKey.type: Qt.EnterKeySearch
    // Enter only closes the keyboard's search action: a search starts after the pause in typing,
    // as it does without Enter.
    onTextEdited: if (tab) tab.onChanged(text)
    background: Rectangle {
        radius: 24
        color: AppTheme.surfaceContainerHighest
        implicitHeight: 44
    }
    AppIcon {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 20
        color: AppTheme.onSurfaceVariant
    }
    ToolButton {
        objectName: "searchClear"
        Accessible.name: S.controlClear
        visible: field.text !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        contentItem: AppIcon { name: "close"; size: 18; color: AppTheme.onSurfaceVariant }
        onClicked: {
            field.clear()
            if (field.tab)
                field.tab.clear()
        }
    }
}
