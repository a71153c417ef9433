import QtQuick
import QtQuick.Controls
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// A list of catalog rows over a CatalogListModel: the row layout, the mark, the tap and (when
// withMenu) the row menu, or (when buttonIcon is set) one button that reports its row. Rows are
// built only for the visible part of the list.
ListView {
    id: list
    property bool withMenu: true
    property bool withCover: false
    property string buttonIcon
    property color buttonColor: AppTheme.onSurfaceVariant
    // What the row's button does, for assistive tools (it shows only its icon).
    property string buttonName: S.controlRemove
    signal buttonClicked(int index)
    clip: true
    leftMargin: 10
    rightMargin: 10
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    delegate: CatalogRowDelegate {
        id: rowItem
        required property int index
        required property string title
        required property string subtitle
        required property bool marked
        required property string artUri
        objectName: "catalogRow" + index
        width: ListView.view.width - list.leftMargin - list.rightMargin // qmllint disable unqualified
        titleText: title
        showMark: marked
        subtitleText: subtitle
        coverShown: list.withCover // qmllint disable unqualified
        coverUrl: artUri
        // Between rows: none under the last.
        divider: index < list.count - 1 // qmllint disable unqualified
        trailing: list.buttonIcon !== "" ? buttonComponent : (list.withMenu ? menuComponent : null) // qmllint disable unqualified
        onClicked: list.model.tap(index) // qmllint disable unqualified

        Component {
            id: buttonComponent
            ToolButton {
                objectName: "rowButton" + rowItem.index // qmllint disable unqualified
                Accessible.name: list.buttonName // qmllint disable unqualified
                implicitWidth: 44
                implicitHeight: 44
                contentItem: AppIcon {
                    name: list.buttonIcon // qmllint disable unqualified
                    size: 22
                    color: list.buttonColor // qmllint disable unqualified
                }
                onClicked: list.buttonClicked(rowItem.index) // qmllint disable unqualified
            }
        }
        Component {
            id: menuComponent
            CatalogRowMenu {
                onFavorite: list.model.addFavorite(rowItem.index) // qmllint disable unqualified
                onPlayListAdd: list.model.addToPlaylist(rowItem.index) // qmllint disable unqualified
            }
        }
    }
}
