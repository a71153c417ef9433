import QtQuick
import QtQuick.Controls
import Orvella

// A list page of the personal library (the favourites or the play history): the rows with the
// row's own button, the clear menu in the top bar and the mini player over the foot of the list.
Page {
    id: page
    property int library: MessageLibraryModel.None
    property string pageTitle
    property string cleanText
    // The favourites' rows carry a cover and a red heart; the history's rows a bin.
    property bool withCover: false
    property string buttonIcon: "delete"
    property color buttonColor: AppTheme.onSurfaceVariant
    property string menuIcon: "more_vert"
    property string heroTag
    readonly property MessageLibraryModel listModel: libraryModel

    MessageLibraryModel { id: libraryModel; library: page.library }

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        title: page.pageTitle
        centerTitle: true
        showBack: true
        onBackClicked: Router.pop()
        LazyMenuButton {
            objectName: "libraryMenuButton"
            iconName: page.menuIcon
            menuName: "libraryMenu"
            actionName: "libraryClean"
            actionText: page.cleanText
            onActionTriggered: libraryModel.clean()
        }
    }

    CatalogListView {
        id: backdrop
        objectName: "libraryList"
        anchors.fill: parent
        model: libraryModel
        withMenu: false
        withCover: page.withCover
        buttonIcon: page.buttonIcon
        buttonColor: page.buttonColor
        bottomMargin: mini.height
        onButtonClicked: (index) => libraryModel.remove(index)
    }

    // Incubated over the frames after the page's first: the rows are what the opening frame has
    // to show, and the card over their foot (its slider, buttons and cover) need not hold it up.
    Loader {
        id: mini
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        asynchronous: true
        sourceComponent: MiniPlayer {
            blurSource: backdrop // qmllint disable unqualified
            openOnTap: true
            heroTag: page.heroTag // qmllint disable unqualified
        }
    }
}
