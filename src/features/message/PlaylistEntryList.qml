import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The body of the playlist pages: the create tile, a divider, then one row per playlist with
// its count; a tap on a row reports it, and (when withDelete) a bin deletes the playlist.
ListView {
    id: list
    property MessagePlaylistModel entryModel
    property bool withDelete: false
    signal entryTapped(int index)
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: entryModel

    header: Column {
        width: ListView.view.width // qmllint disable unqualified
        ItemDelegate {
            objectName: "playlistCreateTile"
            Accessible.name: S.AList
            width: parent.width
            leftPadding: 16
            contentItem: RowLayout {
                spacing: 16
                AppIcon { name: "add"; size: 24 }
                Label {
                    Layout.fillWidth: true
                    text: S.AList
                    font.pixelSize: 16
                    color: AppTheme.onSurface
                }
            }
            onClicked: createDialog.open() // qmllint disable unqualified
        }
        Hairline {
            x: 16
            width: parent.width - 16
        }
    }

    delegate: ItemDelegate {
        id: row
        required property int index
        required property string listName
        required property int length
        objectName: "playlistRow" + index
        Accessible.name: listName
        width: ListView.view.width // qmllint disable unqualified
        leftPadding: 16
        rightPadding: 4
        contentItem: RowLayout {
            spacing: 4
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "playlistName"
                    Layout.fillWidth: true
                    text: row.listName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    color: AppTheme.onSurface
                }
                Label {
                    objectName: "playlistCount"
                    Layout.fillWidth: true
                    text: row.length + " " + S.MRecords
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15 * 0.9
                    font.weight: Font.Medium
                    color: AppTheme.onSurfaceVariant
                }
            }
            ToolButton {
                objectName: "playlistDelete" + row.index
                Accessible.name: S.controlRemove
                visible: list.withDelete // qmllint disable unqualified
                implicitWidth: 44
                implicitHeight: 44
                contentItem: AppIcon { name: "delete"; size: 22; color: AppTheme.onSurfaceVariant }
                onClicked: list.entryModel.remove(row.index) // qmllint disable unqualified
            }
        }
        onClicked: list.entryTapped(index) // qmllint disable unqualified
    }

    PlaylistCreateDialog {
        id: createDialog
        entryModel: list.entryModel
    }
}
