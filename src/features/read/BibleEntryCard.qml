import QtQuick
import Orvella

// A Bible card of the reading home.
ReadEntryCardFrame {
    id: card
    property alias version: cs.version
    readonly property alias cardState: cs
    signal openRequested()
    signal noticeRequested(string text)

    BibleEntryCardState {
        id: cs
        title: card.title
        onNotice: text => card.noticeRequested(text)
    }
    Component.onCompleted: cs.refresh()

    loading: cs.loading
    downloading: cs.downloading
    progress: cs.progress
    errorText: cs.errorText
    statusText: cs.statusText
    chevron: cs.canOpen
    action: cs.exists ? "refresh" : "download"
    badgeText: cs.badge === "ready" ? S.ready : cs.badge === "failed" ? S.downloadFailed : S.downloading
    badgeColor: cs.badge === "ready" ? "green" : cs.badge === "failed" ? "red" : "orange"

    function askDownload() {
        const what = cs.downloadAction()
        if (what === "confirm")
            confirm.open()
        else if (what === "notice")
            card.noticeRequested(cs.noticeText())
    }
    onTapped: {
        const what = cs.tapAction()
        if (what === "open")
            card.openRequested()
        else if (what === "notice")
            card.noticeRequested(cs.noticeText())
        else if (what === "confirm")
            confirm.open()
    }
    onActionClicked: askDownload()
    onRetryClicked: askDownload()

    ReadDownloadConfirm {
        id: confirm
        title: cs.confirmTitle
        text: cs.confirmText
        onConfirmed: cs.startDownload()
    }
}
