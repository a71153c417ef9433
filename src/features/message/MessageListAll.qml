import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The All tab: the selector at the end edge, then every message (or a filtered part).
ColumnLayout {
    id: tab
    readonly property MessageListAllModel listModel: allModel
    // Space after the list's end for what floats over the tab's foot (the home shell's mini player).
    property real bottomInset: 0
    spacing: 0

    MessageListAllModel { id: allModel }

    ComboBox {
        id: selector
        objectName: "allSelector"
        Layout.alignment: Qt.AlignRight
        Layout.rightMargin: 20
        Layout.leftMargin: 20
        flat: true
        font.pixelSize: 14 * 0.8
        textRole: "text"
        valueRole: "value"
        implicitContentWidthPolicy: ComboBox.WidestText
        model: [
            { value: "a", text: S.Descending },
            { value: "b", text: S.Ascend },
            { value: "c", text: S.DisListen },
            { value: "e", text: S.DisNListen }
        ]
        // The entry shown follows the list's own filter: a new model of texts (a language
        // switch) resets a combo box's index, and the filter must not read as "Descending" then.
        readonly property int selectedIndex: ["a", "b", "c", "e"].indexOf(allModel.selected)
        currentIndex: selectedIndex
        displayText: selectedIndex >= 0 ? model[selectedIndex].text : S.Descending
        onActivated: index => allModel.select(model[index].value)
        onModelChanged: currentIndex = Qt.binding(() => selectedIndex)
        popup.background: Rectangle { radius: 10; color: AppTheme.surfaceContainer }
        // The menu is a popup, which takes the window's font: its entries at the same scale as the
        // field, so the widest one that sized the field fits in the menu too.
        popup.font.pixelSize: 14 * 0.8
    }

    CatalogListView {
        objectName: "allList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        bottomMargin: tab.bottomInset
        model: allModel
    }
}
