import QtQuick
import QtQuick.Controls

// A Material icon by its ligature name ("skip_next", "repeat_one").
Label {
    property string name
    property int size: 24
    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
