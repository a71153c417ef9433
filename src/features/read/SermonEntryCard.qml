import QtQuick
import Orvella

// A message library card of the reading home.
ReadEntryCardFrame {
    id: card
    property alias lang: cs.lang
    readonly property alias cardState: cs
    signal openRequested()
    signal noticeRequested(string text)

    SermonEntryCardState {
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
    action: cs.action
    badgeText: cs.badge === "update" ? S.UAvailable : cs.badge === "ready" ? S.ready
             : cs.badge === "unavailable" ? S.notYetForDownload : ""
    badgeColor: cs.badge === "update" ? "orange" : cs.badge === "ready" ? "green" : "grey"

    onTapped: {
        const what = cs.tapAction()
        if (what === "open")
            card.openRequested()
        else if (what === "notice")
            card.noticeRequested(cs.noticeText())
        else if (what === "confirm")
            confirm.open()
    }
    onActionClicked: confirm.open()
    onRetryClicked: confirm.open()

    ReadDownloadConfirm {
        id: confirm
        title: cs.confirmTitle
        text: cs.confirmText
        onConfirmed: cs.startDownload()
    }
}
