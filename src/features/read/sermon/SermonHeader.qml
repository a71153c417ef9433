import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The sermon's title, date and place above its first block; nothing without a title.
Item {
    id: header
    property SermonReaderState readerState
    property real fontSize: 18
    implicitHeight: readerState && readerState.hasHeader ? column.implicitHeight + 20 : 0
    visible: readerState !== null && readerState.hasHeader

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        spacing: 0
        Label {
            objectName: "sermonTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: header.readerState ? header.readerState.title : ""
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: header.fontSize + 6
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.4 * font.pixelSize
            color: AppTheme.onSurface
        }
        Label {
            objectName: "sermonDate"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: header.readerState ? header.readerState.dateText : ""
            textFormat: Text.PlainText
            font.pixelSize: header.fontSize + 2
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.5 * font.pixelSize
            color: AppTheme.onSurfaceVariant
        }
        Label {
            objectName: "sermonPlace"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: header.readerState ? header.readerState.location : ""
            textFormat: Text.PlainText
            font.pixelSize: header.fontSize + 2
            lineHeightMode: Text.FixedHeight
            lineHeight: 1.5 * font.pixelSize
            color: AppTheme.onSurfaceVariant
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.preferredHeight: 1
            color: AppTheme.outlineVariant
            opacity: 0.5
        }
    }
}
