import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The create dialog of the playlist pages. The name field writes into the page's model, which
// keeps the text for the page's life: the dialog opens again with the last name typed.
GuardedDialog {
    id: dialog
    objectName: "playlistCreateDialog"
    property MessagePlaylistModel entryModel
    title: S.AList

    onOpened: {
        nameField.text = dialog.entryModel ? dialog.entryModel.name : ""
        nameField.forceActiveFocus()
    }

    TextField {
        id: nameField
        objectName: "playlistNameField"
        Accessible.name: S.EName
        Layout.fillWidth: true
        placeholderText: S.EName
        onTextEdited: if (dialog.entryModel) dialog.entryModel.name = text
    }

    buttons: [
        Button {
            objectName: "playlistCreateCancel"
            flat: true
            text: S.Cancel
            onClicked: dialog.close()
        },
        Button {
            objectName: "playlistCreateConfirm"
            flat: true
            text: S.Confirm
            onClicked: {
                if (dialog.entryModel)
                    dialog.entryModel.addList()
                dialog.close()
            }
        }
    ]
}
