import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The text of one sermon: header, numbered blocks with highlights, bookmarks and link marks,
// the selection bar, and the gate in front of a library that is not downloaded or not offered.
Item {
    id: view
    objectName: "sermonReaderView"
    property string dateCode
    property string lang: "zh"
    property real fontSize: 18
    // -1: resume at the reading history's block.
    property int initialBlock: -1
    readonly property alias readerState: st
    readonly property alias listView: list
    readonly property var tx: st.texts
    // Until the reader or the restore moves the text it is shown from its top. The header is
    // laid out a frame after the rows arrive; without this the list would keep the first block
    // at the top as the header grows, with the title, date and place above the viewport.
    property bool fromTop: true

    SermonReaderState {
        id: st
        dateCode: view.dateCode
        lang: view.lang
        initialBlock: view.initialBlock
        dark: AppTheme.dark
        onRestoreRequested: restoreTimer.restart()
        onNotice: (text, ms) => snack.show(text, ms)
        onTopWanted: view.reportTop(false)
    }
    Component.onCompleted: st.start()
    // Leaving: the row at the top as laid out now, for the save of a pause cut short.
    Component.onDestruction: reportTop(false)

    // The restore runs after the frame that shows the loaded rows.
    Timer {
        id: restoreTimer
        interval: 0
        onTriggered: view.restore()
    }
    function restore() {
        const row = st.restoreStep(list.height > 0 && list.count > 0)
        if (row === -2) {
            restoreTimer.restart()
            return
        }
        if (row < 0)
            return
        view.fromTop = false
        // A row near the top is laid out already: one longer scroll to it. Otherwise jump
        // there first and settle with a short one once it is laid out.
        if (list.itemAtIndex(row))
            settleOn(row, 300)
        else
            jumpTo(row)
    }
    function jumpTo(row) {
        list.positionViewAtIndex(row, ListView.Beginning)
        jumpCheck.row = row
        jumpCheck.restart()
    }
    // The scroll offset that shows a row a tenth of the free height below the viewport's top,
    // within the list's bounds.
    function alignedY(item) {
        const free = Math.max(0, list.height - item.height)
        const lowest = list.originY - list.topMargin
        const highest = Math.max(lowest, list.originY + list.contentHeight + list.bottomMargin - list.height)
        return Math.min(highest, Math.max(lowest, item.y - free * 0.1))
    }
    function settleOn(row, ms) {
        const item = list.itemAtIndex(row)
        if (!item) {
            if (st.restoreJumped(false))
                jumpTo(row)
            return
        }
        restoreScroll.stop()
        restoreScroll.from = list.contentY
        restoreScroll.to = alignedY(item)
        restoreScroll.duration = ms
        restoreScroll.start()
    }
    // After the frame that follows a jump: is the row laid out now?
    Timer {
        id: jumpCheck
        property int row: -1
        interval: 0
        onTriggered: view.settleOn(row, 200)
    }
    NumberAnimation {
        id: restoreScroll
        target: list
        property: "contentY"
        easing.type: Easing.OutCubic
        // Ended, or cut short by the reader's own scrolling: the restore ends 600 ms later.
        onRunningChanged: {
            if (!restoreScroll.running && st)
                st.restoreJumped(true)
        }
    }
    // The row whose top is at most 40 below the viewport's top, and whether the list is
    // within its first 200.
    function reportTop(scrolling) {
        const top = list.indexAt(list.width / 2, list.contentY + 40)
        const nearStart = list.contentY - list.originY < 200
        if (scrolling)
            st.scrolled(top, nearStart)
        else
            st.setTop(top, nearStart)
    }

    BusyIndicator {
        objectName: "sermonLoading"
        anchors.centerIn: parent
        visible: st.status === SermonReaderState.Loading
        running: visible
    }

    // Not downloaded: the prompt with the download.
    ColumnLayout {
        objectName: "sermonNotDownloaded"
        visible: st.status === SermonReaderState.NeedsDownload
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cloud_download"; size: 56; color: AppTheme.primary }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.bold: true
            font.pixelSize: 18
            text: view.tx.sermonLibrary
            color: AppTheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: AppTheme.onSurfaceVariant
            text: view.tx.libraryNeeded
        }
        ProgressBar {
            objectName: "sermonDownloadBar"
            visible: st.downloading
            Layout.fillWidth: true
            Layout.preferredHeight: 8
            indeterminate: st.downloadProgress <= 0
            value: st.downloadProgress
        }
        Label {
            objectName: "sermonDownloadPercent"
            visible: st.downloading
            Layout.alignment: Qt.AlignHCenter
            color: AppTheme.onSurfaceVariant
            text: view.tx.downloading + " " + Math.round(st.downloadProgress * 100) + "%"
            textFormat: Text.PlainText
        }
        Button {
            objectName: "sermonDownloadButton"
            visible: !st.downloading
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            icon.source: "image://icon/filled/download"
            icon.width: 18
            icon.height: 18
            text: view.tx.download
            onClicked: st.startDownload()
        }
        RowLayout {
            visible: st.downloadError !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            AppIcon { name: "error_outline"; size: 16; color: "#e53935" }
            Label {
                objectName: "sermonDownloadError"
                Layout.fillWidth: true
                text: st.downloadError
                textFormat: Text.PlainText
                color: "#e53935"
                font.pixelSize: 12
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
            }
        }
        OutlinedButton {
            objectName: "sermonDownloadRetry"
            visible: st.downloadError !== "" && !st.downloading
            Layout.alignment: Qt.AlignHCenter
            text: view.tx.retry
            onClicked: st.startDownload()
        }
    }

    // Not offered for the language: a notice, no action.
    ColumnLayout {
        objectName: "sermonUnavailable"
        visible: st.status === SermonReaderState.Unavailable
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cloud_off"; size: 48; color: "grey" }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: AppTheme.onSurfaceVariant
            text: view.tx.libraryUnavailable
        }
    }

    ColumnLayout {
        objectName: "sermonFailed"
        visible: st.status === SermonReaderState.Failed
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 12
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 48; color: AppTheme.error }
        Label {
            objectName: "sermonErrorText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
            text: st.errorText
            textFormat: Text.PlainText
        }
        OutlinedButton {
            objectName: "sermonRetry"
            Layout.alignment: Qt.AlignHCenter
            text: view.tx.retry
            onClicked: st.retry()
        }
    }

    Label {
        objectName: "sermonNoContent"
        visible: st.status === SermonReaderState.Empty
        anchors.centerIn: parent
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 16
        text: view.tx.noContent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: st.status === SermonReaderState.Shown

        ReadSelectionBar {
            objectName: "sermonSelectionBar"
            Layout.fillWidth: true
            visible: st.hasSelection
            marked: st.startBookmarked
            swatches: st.swatches()
            swatchesEnabled: !st.applyingHighlight
            bookmarkText: view.tx.bookmark
            cancelBookmarkText: view.tx.cancelBookmark
            copyText: view.tx.copy
            cancelText: view.tx.cancel
            highlightTip: "Highlight"
            colorlessTip: "Colorless"
            cancelColor: "grey"
            onBookmarkClicked: st.toggleSelectedBookmark()
            onCopyClicked: st.copySelectedText()
            onCancelClicked: st.cancelSelection()
            onColorChosen: colorId => st.applyHighlightColor(colorId)
        }

        ListView {
            id: list
            objectName: "sermonBlockList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: st.blocks
            topMargin: 12
            bottomMargin: 24
            reuseItems: true
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: scrollBar }
            // Only the reader's own scrolling (a drag, a flick, the wheel, the scroll bar) starts
            // the pause after which the top block is saved. The restore's jumps and scrolls, the
            // header taking its height and the page being taken off the screen move the list too,
            // and would save the block above the one restored.
            onContentYChanged: {
                const own = list.moving || scrollBar.pressed
                if (own)
                    view.fromTop = false
                view.reportTop(own)
            }
            // The reader's own drag or flick wins over the restore's scroll.
            onMovementStarted: restoreScroll.stop()

            header: SermonHeader {
                width: ListView.view ? ListView.view.width : 0
                readerState: st // qmllint disable unqualified
                fontSize: view.fontSize // qmllint disable unqualified
                onHeightChanged: {
                    if (!view.fromTop) // qmllint disable unqualified
                        return
                    list.forceLayout() // qmllint disable unqualified
                    list.contentY = list.originY - list.topMargin // qmllint disable unqualified
                }
            }

            delegate: SermonBlockRow {
                width: ListView.view ? ListView.view.width : 0
                fontSize: view.fontSize // qmllint disable unqualified
                onRelatedVersesAsked: blockId => related.open(blockId, view.lang) // qmllint disable unqualified
            }

            // A tap on a segment selects; a tap anywhere else on the text clears the selection.
            TapHandler {
                onTapped: (eventPoint) => {
                    // From the scene: a handler declared in a list may sit on its content item.
                    const p = list.mapFromItem(null, eventPoint.scenePosition.x, eventPoint.scenePosition.y)
                    const row = list.indexAt(p.x + list.contentX, p.y + list.contentY)
                    const item = row >= 0 ? list.itemAtIndex(row) : null
                    const link = item ? item.linkAt(list.mapToItem(item, p.x, p.y)) : ""
                    if (link !== "")
                        st.tapSegment(parseInt(link))
                    else
                        st.cancelSelection()
                }
            }
        }
    }

    RelatedVersesOpener {
        id: related
        host: view
    }

    SnackBar { id: snack }
}
