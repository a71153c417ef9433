import QtQuick
import QtQuick.Controls
import Orvella

// The sermon text view. This first form shows only the prompt for a text library that is not
// downloaded yet; the reading itself follows with the reading screens.
Item {
    id: view
    property string dateCode
    property string lang: "zh"
    property real fontSize: 18
    property var initialBlock

    Column {
        objectName: "sermonNotDownloaded"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloud_download"; size: 48; color: "grey" }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "grey"
            font.pixelSize: 16
            text: view.lang === "en" ? "The English message library is not downloaded yet."
                                     : "中文讲道文本库尚未下载。"
        }
    }
}
