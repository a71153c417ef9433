import QtQuick
import Orvella

// A Material icon by its ligature name ("arrow_back", "queue_music"), filled or outlined. A plain Text: a Label
// would also resolve the style's attached palette and fonts for each icon, which every button
// of every row of a list pays for on the frame that shows it, and an icon uses none of them.
Text {
    textFormat: Text.PlainText
    property string name
    property int size: 24
    property bool outlined: false
    text: name
    font.family: outlined ? AppTheme.outlinedIconFontFamily : AppTheme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: AppTheme.onSurface
}
