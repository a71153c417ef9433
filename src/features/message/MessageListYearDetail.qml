import QtQuick
import QtQuick.Controls
import Orvella

// The messages of one year, with the All / Listened / UnListened filter in the top bar and
// the mini player over the foot of the list.
Page {
    id: page
    objectName: "messageListYearDetail"
    property string year
    readonly property MessageListYearDetailModel listModel: detailModel

    MessageListYearDetailModel { id: detailModel; year: page.year }

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        title: page.year
        centerTitle: true
        showBack: true
        onBackClicked: Router.pop()
        ComboBox {
            id: filter
            objectName: "yearFilter"
            flat: true
            font.pixelSize: 14 * 0.8
            textRole: "text"
            valueRole: "value"
            implicitContentWidthPolicy: ComboBox.WidestText
            model: [
                { value: "b", text: S.all },
                { value: "c", text: S.listened },
                { value: "e", text: S.unListen }
            ]
            currentIndex: -1
            displayText: currentIndex >= 0 ? currentText : S.all
            // The hint and the chosen entry at the end edge, as the entries of the menu. The
            // style's own field stays (the widest-text width is measured on it).
            Component.onCompleted: contentItem.horizontalAlignment = TextInput.AlignRight
            onActivated: detailModel.select(currentValue)
            popup.background: Rectangle { radius: 10; color: AppTheme.surfaceContainer }
            // The menu is a popup, which takes the window's font: its entries at the field's scale.
            popup.font.pixelSize: 14 * 0.8
            // The style's entries, with their text at the end edge.
            delegate: MenuItem {
                id: entry
                required property var modelData
                required property int index
                width: ListView.view.width // qmllint disable unqualified
                text: modelData.text
                highlighted: filter.highlightedIndex === index // qmllint disable unqualified
                contentItem: Label {
                    text: entry.text
                    textFormat: Text.PlainText
                    font: entry.font
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: filter.currentIndex === entry.index ? AppTheme.primary : AppTheme.onSurface // qmllint disable unqualified
                }
            }
        }
    }

    CatalogListView {
        id: backdrop
        objectName: "yearList"
        anchors.fill: parent
        model: detailModel
        bottomMargin: mini.height
    }

    MiniPlayer {

        blurSource: backdrop
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        openOnTap: true
        heroTag: "year"
    }
}
