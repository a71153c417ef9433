import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The audio Bible: one chapter as a verse list or, while its recording plays, as a lyric.
Page {
    id: page
    objectName: "biblePage"

    readonly property BiblePageState state: pageState

    BiblePageState {
        id: pageState
        onCopied: text => snack.show(S.copied + "：" + text)
        onNotice: text => snack.show(text)
    }
    BiblePalette {
        id: bp
        isDark: page.Material.theme === Material.Dark
    }

    Component.onCompleted: pageState.open()

    background: Rectangle { color: bp.pageBackground }

    header: AppBar {
        // The audio Bible keeps the toolkit's lower bar.
        implicitHeight: 48
        startMargin: 0
        endMargin: 0
        spacing: 5
        backObjectName: "bibleBack"
        backgroundColor: bp.pageBackground
        foregroundColor: bp.ink
        onBackClicked: Router.pop()
        titleContent: Item {
            id: titleSlot
            Layout.fillWidth: true
            Layout.fillHeight: true
            ItemDelegate {
                objectName: "bibleTitle"
                Accessible.name: pageState.currentBook + " " + pageState.currentChapter
                // Centred on the bar, not between the back button and the actions (which take
                // more room on the right), as far as the room between them allows. The slot's
                // row lies in the bar's content item, which spans the bar.
                readonly property Item row: titleSlot.parent
                readonly property real barCentre: row && row.parent ? row.parent.width / 2 - row.x : titleSlot.width / 2
                width: Math.min(implicitWidth, 220, titleSlot.width)
                x: Math.max(0, Math.min(titleSlot.width - width, barCentre - width / 2))
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16; rightPadding: 16; topPadding: 6; bottomPadding: 6
                background: Rectangle { radius: 20; color: "transparent" }
                contentItem: RowLayout {
                    spacing: 6
                    Label {
                        text: pageState.currentBook + " " + pageState.currentChapter
                        textFormat: Text.PlainText
                        color: bp.ink
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        font.letterSpacing: 1.1
                        font.family: "serif"
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    AppIcon { name: "arrow_drop_down_circle"; outlined: true; color: bp.gold; size: 20 }
                }
                onClicked: picker.openFor(pageState)
            }
        }
        TipButton {
            objectName: "bibleModeSwitch"
            visible: pageState.audioMode
            contentItem: AppIcon { name: pageState.isLyricMode ? "article" : "queue_music"; outlined: true; color: bp.ink }
            tip: pageState.isLyricMode ? "切换至阅读模式" : "切换至歌词跟读模式"
            onClicked: pageState.toggleLyricMode()
        }
        TipButton {
            objectName: "biblePlayPause"
            visible: !pageState.audioMode && PageManager.hasCurrentSong
            contentItem: AppIcon {
                name: PageManager.playButtonState === PageManager.Playing ? "pause_circle_filled" : "play_circle_filled"
                color: bp.ink
            }
            tip: PageManager.playButtonState === PageManager.Playing ? "暂停" : "播放"
            onClicked: pageState.playPause()
        }
        TipButton {
            objectName: "bibleOptions"
            contentItem: AppIcon { name: "more_vert"; color: bp.ink }
            tip: "选项"
            onClicked: options.openFor(pageState)
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.bottomMargin: pageState.audioMode ? 120 : 20

        BusyIndicator {
            anchors.centerIn: parent
            running: pageState.isLoading
            visible: running
        }

        ColumnLayout {
            objectName: "bibleError"
            anchors.centerIn: parent
            width: parent.width - 48
            // The body's contents cross-fade over 300 ms as one gives way to another.
            readonly property bool shown: !pageState.isLoading && pageState.errorKind !== BiblePageState.None
            opacity: shown ? 1 : 0
            visible: opacity > 0
            enabled: shown
            Behavior on opacity { NumberAnimation { duration: 300 } }
            spacing: 16
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: pageState.errorText
                textFormat: Text.PlainText
                color: "#F44336"
            }
            Button {
                objectName: "bibleRedownload"
                Layout.alignment: Qt.AlignHCenter
                visible: pageState.errorKind === BiblePageState.Unavailable
                text: S.reDownloadBible
                onClicked: options.openFor(pageState)
            }
        }

        Loader {
            id: lyricLoader
            anchors.fill: parent
            active: !pageState.isLoading && pageState.errorKind === BiblePageState.None
                    && pageState.isLyricMode && pageState.audioMode
            opacity: status === Loader.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            sourceComponent: BibleLyricView {
                lrcText: pageState.lrcText // qmllint disable unqualified
                heldMs: pageState.lyricHeldMs // qmllint disable unqualified
                fontSize: pageState.fontSize // qmllint disable unqualified
                isFullscreen: false
                // A tap on a line changes nothing here; the selection badge still plays.
                lineTapAction: function(ms) {}
            }
        }

        ListView {
            id: verseList
            objectName: "bibleVerseList"
            anchors.fill: parent
            readonly property bool shown: !pageState.isLoading && pageState.errorKind === BiblePageState.None
                                          && !(pageState.isLyricMode && pageState.audioMode)
            opacity: shown ? 1 : 0
            visible: opacity > 0
            enabled: shown
            Behavior on opacity { NumberAnimation { duration: 300 } }
            model: pageState.verses
            clip: true
            leftMargin: 24; rightMargin: 24; topMargin: 16; bottomMargin: 16
            delegate: ItemDelegate {
                id: row
                required property int index
                required property int verse
                required property string verseText
                required property bool isHighlighted
                // Its own labels draw the number and the text; assistive tools get both as its name.
                Accessible.name: verse + " " + verseText
                width: verseList.width - verseList.leftMargin - verseList.rightMargin // qmllint disable unqualified
                // The Material delegate sets its own vertical and horizontal padding, which outrank
                // `padding`; the box brings its own margins.
                padding: 0
                verticalPadding: 0
                horizontalPadding: 0
                background: Rectangle { radius: 8; color: "transparent" }
                onClicked: pageState.tapVerse(index) // qmllint disable unqualified
                onPressAndHold: pageState.copyVerse(index) // qmllint disable unqualified
                // The verse box is named inside for its own layout; built at once, as a row always shows it.
                contentItem: Item { // qmllint disable deferred-property-id
                    implicitHeight: box.implicitHeight + 12
                    Rectangle {
                        id: box
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        implicitHeight: line.implicitHeight + 24
                        radius: 8
                        color: row.isHighlighted ? bp.highlightBg : "transparent" // qmllint disable unqualified
                        Behavior on color { ColorAnimation { duration: 300 } }
                        Rectangle {
                            visible: row.isHighlighted
                            width: 4; radius: 2
                            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                            color: bp.gold // qmllint disable unqualified
                        }
                        RowLayout {
                            id: line
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                            spacing: 14
                            Label {
                                id: verseNumber
                                // On the verse's first baseline. Set by hand: a fixed-height
                                // line's text reports the baseline of its first font alone, above
                                // the one it draws for Chinese.
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: verseLabel.topPadding + firstLine.baselineOffset - numberMetrics.ascent
                                FontMetrics { id: numberMetrics; font: verseNumber.font }
                                text: row.verse
                                textFormat: Text.PlainText
                                font.family: "serif"; font.pixelSize: 14; font.weight: Font.Bold
                                color: row.isHighlighted ? bp.gold : bp.verseNumber // qmllint disable unqualified
                            }
                            Label {
                                id: verseLabel
                                objectName: "bibleVerseText"
                                Layout.fillWidth: true
                                text: row.verseText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: pageState.fontSize // qmllint disable unqualified
                                // Every line 1.8 × the size high: Qt's proportional height would
                                // multiply the font's own line spacing, far taller for a Chinese font.
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 1.8 * font.pixelSize
                                // Qt puts a tall line's extra height below the glyphs; share it above
                                // and below so a one-line verse sits in the middle of its box. The
                                // line's own height and baseline come from the verse's first line
                                // laid out at its natural height (a Chinese line takes the fallback
                                // font's taller metrics, which the first font's metrics miss).
                                Text {
                                    id: firstLine
                                    visible: false
                                    width: verseLabel.width
                                    text: verseLabel.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 1
                                    font: verseLabel.font
                                }
                                readonly property real halfLeading: (lineHeight - firstLine.contentHeight) / 2
                                topPadding: halfLeading
                                bottomPadding: -halfLeading
                                font.weight: row.isHighlighted ? Font.Bold : Font.Normal
                                color: row.isHighlighted ? bp.ink : bp.verseText // qmllint disable unqualified
                            }
                        }
                    }
                }
            }
            // Horizontal swipes change the chapter; vertical drags still scroll the list.
            DragHandler {
                id: swipe
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: if (!active) pageState.swipeEnded(centroid.velocity.x)
            }
        }
    }

    // The card's shadow: black at 0.25 in all, 6 below the card, softened over 15 by rings
    // that fade outwards.
    Item {
        objectName: "biblePlayerCardShadow"
        visible: card.visible
        x: card.x; y: card.y + 6; width: card.width; height: card.height
        Repeater {
            model: 5
            Rectangle {
                required property int index
                readonly property real spread: (index + 1) * 3
                x: -spread / 2; y: -spread / 2
                width: parent.width + spread; height: parent.height + spread
                radius: 30 + spread / 2
                color: "black"
                opacity: 0.05
            }
        }
    }

    // The player card, while the shown chapter's recording plays.
    Rectangle {
        id: card
        objectName: "biblePlayerCard"
        visible: pageState.audioMode
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16; bottomMargin: 20 }
        height: 72
        radius: 30
        color: bp.card
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 36; anchors.rightMargin: 20
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: pageState.playerTitle
                    textFormat: Text.PlainText
                    color: "white"; font.pixelSize: 14; font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                AudioProgressSlider {
                    objectName: "bibleProgressBar"
                    Accessible.name: S.controlSeek
                    Layout.fillWidth: true
                    positionMs: PageManager.progress.current
                    bufferedMs: PageManager.progress.buffered
                    totalMs: PageManager.progress.total
                    baseColor: "#3DFFFFFF"
                    progressColor: "#C5A059"
                    onSeekRequested: ms => PageManager.seek(ms)
                }
            }
            ControlButtons {
                objectName: "bibleControls"
                mini: true
                buttons: ["Previous", "Play/Pause", "Next"]
                playBackgroundColor: bp.gold
                iconColor: "#B3FFFFFF"
            }
        }
    }

    BiblePickerSheet { id: picker }
    BibleOptionsSheet { id: options }

    SnackBar {
        id: snack
        objectName: "bibleSnack"
        duration: 2000
        bottomMargin: 100
    }
}
