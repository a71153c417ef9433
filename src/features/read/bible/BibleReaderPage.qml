import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot.

// The Bible reader: one version, chapter by chapter. BibleReaderState decides; this draws.
Page {
    id: page
    objectName: "bibleReaderPage"

    property string version: "ckjv"
    property string bookName
    property int chapter: 0
    property int verse: 0

    readonly property BibleReaderState reader: readerState
    readonly property var tx: readerState.texts
    readonly property real fs: readerState.fontSize

    BibleReaderState {
        id: readerState
        onJumpRequested: verseNumber => jumper.jumpToRow(readerState.verses.rowOfVerse(verseNumber))
        onSnackRequested: (text, durationMs) => snack.show(text, durationMs)
        onRelatedSermonsRequested: verseId => relatedState.open(readerState.version, verseId)
    }
    BiblePalette {
        id: bp
        isDark: page.Material.theme === Material.Dark
    }
    Binding { target: readerState.verses; property: "isDark"; value: bp.isDark }
    Binding { target: readerState.verses; property: "accent"; value: AppTheme.primary }
    VerseJumper { id: jumper; view: verseList }
    RelatedSermonsState {
        id: relatedState
        onBusyChanged: busy ? relatedProgress.open() : relatedProgress.close()
        onMessageRequested: text => snack.show(text, 4000)
        onSheetRequested: relatedSheet.open()
    }

    Component.onCompleted: readerState.start(page.version, page.bookName, page.chapter, page.verse)

    background: Rectangle { color: bp.pageBackground }

    function openPicker() {
        const args = readerState.pickerArguments()
        args.reader = readerState
        Router.pushPage(Pages.bibleReferencePicker, args)
    }
    function openSearch() {
        Router.pushPage(Pages.bibleSearch,
                        { version: readerState.version, reader: readerState })
    }

    header: AppBar {
        title: readerState.title
        showBack: Router.canPop
        onBackClicked: Router.pop()
        Material.background: bp.pageBackground
        TipButton {
            objectName: "bibleSearchButton"
            contentItem: AppIcon { name: "search"; color: bp.ink }
            tip: page.tx.search
            onClicked: page.openSearch()
        }
        TipButton {
            objectName: "biblePickerButton"
            contentItem: AppIcon { name: "book"; outlined: true; color: bp.ink }
            tip: page.tx.picker
            onClicked: page.openPicker()
        }
        ToolButton {
            id: menuButton
            objectName: "bibleMenuButton"
            Accessible.name: S.controlMenu
            contentItem: AppIcon { name: "more_vert"; color: bp.ink }
            onClicked: menu.open()
            Menu {
                id: menu
                y: menuButton.height
                MenuItem {
                    objectName: "bibleMenuBookmarks"
                    height: 48
                    text: page.tx.bookmarks
                    onTriggered: bookmarksSheet.open()
                }
                MenuItem {
                    objectName: "bibleMenuRecent"
                    height: 48
                    text: page.tx.recent
                    onTriggered: recentSheet.open()
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "bibleMenuFontMinus"
                    height: 48
                    text: page.tx.fontMinus
                    onTriggered: readerState.adjustFontSize(-1)
                }
                MenuItem {
                    objectName: "bibleMenuFontPlus"
                    height: 48
                    text: page.tx.fontPlus
                    onTriggered: readerState.adjustFontSize(1)
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: readerState.status === BibleReaderState.Loading
        running: visible
    }

    Column {
        objectName: "bibleReaderError"
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        visible: readerState.status === BibleReaderState.Failed
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "book"; outlined: true; size: 48; color: "grey" }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "grey"
            text: readerState.errorText
            textFormat: Text.PlainText
        }
    }

    Item {
        id: body
        anchors.fill: parent
        visible: readerState.status === BibleReaderState.Ready

        // The drag's speed when it is let go: a fast drag held still before the release is
        // no swipe.
        ReleaseVelocity { id: releaseSpeed }
        DragHandler {
            id: swipe
            target: null
            yAxis.enabled: false
            onCentroidChanged: if (active) releaseSpeed.move(centroid.scenePosition.x)
            onActiveChanged: {
                if (active)
                    releaseSpeed.start(centroid.scenePosition.x)
                else
                    readerState.swipe(releaseSpeed.release())
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ReadSelectionBar {
                objectName: "bibleSelectionBar"
                Layout.fillWidth: true
                visible: readerState.hasSelection
                marked: readerState.startBookmarked
                swatches: readerState.swatches()
                bookmarkText: page.tx.bookmark
                cancelBookmarkText: page.tx.cancelBookmark
                copyText: page.tx.copy
                cancelText: page.tx.cancel
                highlightTip: page.tx.highlight
                colorlessTip: page.tx.colorless
                onBookmarkClicked: readerState.toggleSelectedBookmark()
                onCopyClicked: readerState.copySelectedText()
                onCancelClicked: readerState.cancelSelection()
                onColorChosen: colorId => readerState.applyHighlightColor(colorId)
            }

            ListView {
                id: verseList
                objectName: "bibleVerseList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: readerState.verses
                topMargin: 12
                bottomMargin: 12
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // A tap on the list that no row takes (below the last verse) ends the selection.
                TapHandler {
                    objectName: "verseListTap"
                    onTapped: eventPoint => {
                        const p = eventPoint.position
                        if (verseList.indexAt(p.x + verseList.contentX, p.y + verseList.contentY) < 0)
                            readerState.cancelSelection()
                    }
                }
                delegate: Item {
                    id: row
                    required property int index
                    required property int verse
                    required property string richText
                    required property bool hasRef
                    required property bool selected
                    objectName: "verseRow" + verse
                    width: ListView.view.width
                    height: verseText.implicitHeight + 12

                    MouseArea {
                        // A tap beside the text ends the selection: the row's ground, no control.
                        Accessible.ignored: true
                        anchors.fill: parent
                        onClicked: readerState.cancelSelection() // qmllint disable unqualified
                    }
                    Item {
                        id: lead
                        x: 16
                        y: 6
                        width: 18
                        height: 1.8 * page.fs // qmllint disable unqualified
                        AbstractButton {
                            id: linkButton
                            objectName: "verseLink" + row.verse
                            Accessible.name: S.controlLink
                            anchors.centerIn: parent
                            visible: row.hasRef
                            width: 18
                            height: 18
                            background: Rectangle { radius: 4; color: linkButton.pressed ? Qt.rgba(0, 0, 0, 0.08) : "transparent" }
                            contentItem: AppIcon {
                                name: "link"
                                size: Math.round(0.85 * page.fs) // qmllint disable unqualified
                                color: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.55)
                            }
                            onClicked: readerState.openRelatedSermonsFor(row.verse) // qmllint disable unqualified
                        }
                    }
                    // A TextEdit for the character positions the dashed selection line needs;
                    // it only shows.
                    TextEdit {
                        id: verseText
                        objectName: "verseText" + row.verse
                        // Shown text, not an editor, for assistive tools: the number and the words,
                        // without the highlight's pads and the bookmark's icon glyph.
                        Accessible.role: Accessible.StaticText
                        // A tap selects the verse; a screen reader's press does the same.
                        Accessible.selectable: true
                        Accessible.selected: row.selected
                        Accessible.onPressAction: readerState.tapVerse(row.verse) // qmllint disable unqualified
                        Accessible.name: (length >= 0 ? getText(0, length) : "")
                            .replace(/[\u2028\u2029]/g, "\n").replace(/\u00a0/g, " ")
                            .replace(/[\u2000-\u200a\ue000-\uf8ff]/g, "")
                        x: lead.x + lead.width + 2
                        y: 6
                        // No wider than its text: the blank after a short verse is the row's,
                        // where a tap ends the selection instead of extending it.
                        width: Math.min(row.width - x - 16, implicitWidth)
                        readOnly: true
                        selectByMouse: false
                        activeFocusOnPress: false
                        textFormat: TextEdit.RichText
                        // Every line 1.8 × the size high, the text centred in it.
                        text: "<p style=\"margin:0; line-height:" + (1.8 * page.fs) // qmllint disable unqualified
                              + "px; -qt-line-height-type:fixed;\">" + row.richText + "</p>"
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: page.fs // qmllint disable unqualified
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            // Only the letters take the tap: the blank after a line's end (the
                            // last line of a wrapped verse) ends the selection as beside the text.
                            // A wrapped line's end is where the next line starts, so it runs to
                            // the edge.
                            onClicked: mouse => {
                                const end = verseText.positionToRectangle(verseText.positionAt(verseText.width, mouse.y))
                                if (end.y > mouse.y || mouse.x <= end.x)
                                    readerState.tapVerse(row.verse) // qmllint disable unqualified
                                else
                                    readerState.cancelSelection() // qmllint disable unqualified
                            }
                        }
                        Loader {
                            anchors.fill: parent
                            active: row.selected
                            sourceComponent: DashedUnderline { objectName: "selectionLine"; target: verseText } // qmllint disable unqualified
                        }
                    }
                }
            }

            Pane {
                objectName: "bibleChapterBar"
                Layout.fillWidth: true
                Material.elevation: 8
                Material.background: AppTheme.surfaceContainer
                padding: 4
                // A tap on the bar beside its buttons (its label) ends the selection.
                TapHandler {
                    onTapped: readerState.cancelSelection()
                }
                RowLayout {
                    anchors.fill: parent
                    Button {
                        objectName: "biblePrevious"
                        flat: true
                        text: page.tx.previous
                        icon.source: ""
                        contentItem: RowLayout {
                            spacing: 4
                            AppIcon { name: "chevron_left"; color: AppTheme.primary }
                            Label { text: page.tx.previous; color: AppTheme.primary }
                        }
                        onClicked: readerState.prevChapter()
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        objectName: "bibleChapterLabel"
                        // The theme's small body text.
                        font.pixelSize: 12
                        font.letterSpacing: 0.4
                        color: AppTheme.onSurfaceVariant
                        text: readerState.chapterLabel
                        textFormat: Text.PlainText
                    }
                    Button {
                        objectName: "bibleNext"
                        flat: true
                        text: page.tx.next
                        contentItem: RowLayout {
                            spacing: 4
                            Label { text: page.tx.next; color: AppTheme.primary }
                            AppIcon { name: "chevron_right"; color: AppTheme.primary }
                        }
                        onClicked: readerState.nextChapter()
                    }
                }
            }
        }
    }

    GuardedDialog {
        id: relatedProgress
        objectName: "relatedProgress"
        maximumWidth: 160
        BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: relatedProgress.opened }
    }

    RelatedSermonsSheet {
        id: relatedSheet
        related: relatedState
        onRowChosen: target => {
            relatedSheet.close()
            Router.pushPage(Pages.sermonReader, target)
        }
    }

    BibleBookmarksSheet {
        id: bookmarksSheet
        version: readerState.version
    }

    BibleRecentSheet {
        id: recentSheet
        version: readerState.version
        onPicked: (book, chapterNumber) => readerState.gotoChapter(book, chapterNumber, 0)
    }

    SnackBar {
        id: snack
        objectName: "bibleReaderSnack"
        bottomMargin: 72
    }
}
