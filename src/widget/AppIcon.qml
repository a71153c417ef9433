import QtQuick
import QtQuick.Controls
import Orvella

// A Material icon by its ligature name ("arrow_back", "queue_music").
Label {
    property string name
    property int size: 24
    text: name
    font.family: AppTheme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: AppTheme.onSurface
}
