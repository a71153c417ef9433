import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The two-button question of the settings pages: "Cancel" closes it, "Confirm" closes it and
// reports the confirmation; any other way out is no confirmation.
GuardedDialog {
    id: dialog
    property string text
    signal confirmed()

    title: S.Notice
    Label {
        Layout.fillWidth: true
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppTheme.onSurface
    }
    buttons: [
        Button {
            objectName: dialog.objectName + "Cancel"
            text: S.Cancel
            flat: true
            onClicked: dialog.close()
        },
        Button {
            objectName: dialog.objectName + "Confirm"
            text: S.Confirm
            flat: true
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    ]
}
