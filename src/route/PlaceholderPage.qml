import QtQuick
import QtQuick.Controls
import Orvella

// A page whose screen is not part of this build yet: its title and a way back.
Page {
    id: page
    property string note
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: page.title
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }
    Label {
        objectName: "placeholderNote"
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.note
        textFormat: Text.PlainText
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 16
    }
}
