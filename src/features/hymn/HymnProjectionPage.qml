import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The hymn for projection at a meeting: large bold white text on black, with buttons that make
// the text larger or smaller.
Page {
    id: page
    objectName: "hymnProjectionPage"
    property string hymnTitle
    property string lyric
    readonly property HymnProjectionState projection: projectionState

    HymnProjectionState { id: projectionState; lyric: page.lyric }

    background: Rectangle { color: "black" }

    header: AppBar {
        backgroundColor: "black"
        foregroundColor: "white"
        onBackClicked: Router.pop()
        titleContent: Label {
            objectName: "projectionTitle"
            Layout.fillWidth: true
            text: page.hymnTitle
            textFormat: Text.PlainText
            font.pixelSize: 20
            elide: Text.ElideRight
            color: "white"
        }
        ToolButton {
            objectName: "textIncrease"
            Accessible.name: S.controlLarger
            contentItem: AppIcon { name: "text_increase"; color: "white" }
            onClicked: projectionState.increase()
        }
        ToolButton {
            objectName: "textDecrease"
            Accessible.name: S.controlSmaller
            contentItem: AppIcon { name: "text_decrease"; color: "white" }
            onClicked: projectionState.decrease()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, lyricText.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Text {
            id: lyricText
            objectName: "projectionText"
            // A plain Text is left out of the accessibility tree unless told to be in it.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: flick.width - 48
            x: 24
            y: Math.max(24, (flick.height - implicitHeight) / 2)
            text: projectionState.shownText
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            font.pixelSize: projectionState.textSize
            // 1.6 × the size: a fixed height, since a proportional one scales the font's own line
            // height, which the Chinese fonts make taller than the size.
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.6 * projectionState.textSize
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
