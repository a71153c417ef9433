import QtQuick
import Orvella

// The edit-style dialog of the message player: no translation size.
LyricStyleEditPanel {
    objectName: "playMessageEditStyle"
    withTranslation: false
}
