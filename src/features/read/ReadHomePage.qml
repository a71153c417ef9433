import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// The reading home (second page of the home shell): one card per content database and the
// assistance tile.
Page {
    id: page
    objectName: "readHomePage"
    readonly property string sermonReaderPage: Pages.sermonReader
    readonly property string bibleReaderPage: Pages.bibleReader
    // Space after the end for what floats over the page's foot (the home shell's mini player).
    property real coveredFoot: 0
    background: Rectangle { color: AppTheme.surface }
    header: AppBar { title: S.Reading; showBack: false; centerTitle: true }

    function openBible(version, title, card) {
        const done = () => card.refresh()
        if (Router.pageExists(bibleReaderPage))
            Router.pushPage(bibleReaderPage, { version: version }, done)
        else
            Router.pushPage(Pages.placeholder, { title: title }, done)
    }
    function openSermons(lang, card) {
        Router.pushPage(sermonReaderPage, { lang: lang }, () => card.refresh())
    }

    Flickable {
        anchors.fill: parent
        bottomMargin: page.coveredFoot
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            SermonEntryCard {
                objectName: "sermonCard:zh"
                Layout.fillWidth: true
                lang: "zh"
                title: "哈尔华弟兄讲道专辑"
                onOpenRequested: page.openSermons("zh", cardState)
                onNoticeRequested: text => snack.show(text, 0)
            }
            BibleEntryCard {
                objectName: "bibleCard:ckjv"
                Layout.fillWidth: true
                version: "ckjv"
                title: "英王钦定本"
                onOpenRequested: page.openBible("ckjv", title, cardState)
                onNoticeRequested: text => snack.show(text, 0)
            }
            SermonEntryCard {
                objectName: "sermonCard:en"
                Layout.fillWidth: true
                lang: "en"
                title: "Semons by Halvard"
                onOpenRequested: page.openSermons("en", cardState)
                onNoticeRequested: text => snack.show(text, 0)
            }
            BibleEntryCard {
                objectName: "bibleCard:kjv"
                Layout.fillWidth: true
                version: "kjv"
                title: "King James Version"
                onOpenRequested: page.openBible("kjv", title, cardState)
                onNoticeRequested: text => snack.show(text, 0)
            }
            Label {
                Layout.topMargin: 12
                text: S.assistance
                font.pixelSize: 14
                font.weight: Font.Medium
                color: AppTheme.onSurface
            }
            ItemDelegate {
                objectName: "aiChatTile"
                Accessible.name: "AI Chat"
                Layout.fillWidth: true
                background: Rectangle { color: AppTheme.onPrimary; radius: 12 }
                contentItem: RowLayout {
                    spacing: 16
                    AppIcon { name: "chat"; color: "#2196f3" }
                    Label { Layout.fillWidth: true; text: "AI Chat"; color: AppTheme.onSurface; font.pixelSize: 16 }
                    AppIcon { name: "arrow_forward_ios"; size: 16; color: AppTheme.onSurfaceVariant }
                }
                onClicked: Router.push("/ai-login")
            }
        }
    }

    SnackBar { id: snack }
}
