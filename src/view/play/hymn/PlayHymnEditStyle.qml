import QtQuick
import Orvella

// The edit-style dialog of the hymn player, with the translation size.
LyricStyleEditPanel {
    objectName: "playHymnEditStyle"
    withTranslation: true
}
