import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
            onActivated: detailModel.select(currentValue)
            popup.background: Rectangle { radius: 10; color: AppTheme.surfaceContainer }
        }
    }

    CatalogListView {
        objectName: "yearList"
        anchors.fill: parent
        model: detailModel
        bottomMargin: mini.height
    }

    MiniPlayer {
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        openOnTap: true
        heroTag: "year"
    }
}
