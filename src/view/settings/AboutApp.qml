import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// About the application: two fixed paragraphs, the maker's address and the contact QR image
// (the application icon stands in while it loads and when it can't be had).
Page {
    id: page
    objectName: "aboutAppPage"
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.aboutApp
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    readonly property AboutAppState state: about
    AboutAppState { id: about }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            x: 20
            width: parent.width - 40
            spacing: 0
            Label {
                objectName: "aboutFirst"
                Layout.fillWidth: true
                // The same in both interface languages.
                text: "    哈尔华弟兄的事工应验了玛拉基书4章5至6节、路加福音17章30节和启示录10章7节的话；正如圣经所说，这事工是为主的第二次再来预备道路。"
                wrapMode: Text.Wrap
                font.pixelSize: 16
                lineHeight: 1.3
                color: AppTheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                text: "    此应用程序设计的目的是为了让人们能方便的听到哈尔华弟兄的讲道信息。"
                wrapMode: Text.Wrap
                font.pixelSize: 16
                lineHeight: 1.3
                color: AppTheme.onSurface
            }
            Label {
                objectName: "aboutMaker"
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                horizontalAlignment: Text.AlignHCenter
                text: about.makerAddress
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: "#4fa3f7"
            }
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 50
                Layout.bottomMargin: 50
                implicitWidth: 200
                implicitHeight: 200
                Image {
                    objectName: "aboutQrStandIn"
                    anchors.fill: parent
                    source: "qrc:/Orvella/src/assets/img/launcher.png"
                    fillMode: Image.PreserveAspectCrop
                    visible: qr.status !== Image.Ready
                }
                Image {
                    id: qr
                    objectName: "aboutQr"
                    anchors.fill: parent
                    source: about.contactImage
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    visible: status === Image.Ready
                }
            }
        }
    }
}
