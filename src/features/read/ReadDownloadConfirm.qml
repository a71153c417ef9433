import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The confirmation before a content database download; only its download button confirms.
GuardedDialog {
    id: dialog
    property alias text: body.text
    signal confirmed()
    objectName: "readDownloadConfirm"
    Label {
        id: body
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: AppTheme.onSurfaceVariant
    }
    buttons: [
        Button {
            objectName: "confirmCancel"
            flat: true
            text: S.Cancel
            onClicked: dialog.close()
        },
        Button {
            objectName: "confirmDownload"
            flat: true
            text: S.download
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    ]
}
