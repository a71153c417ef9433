import QtQuick
import QtQuick.Controls
import Orvella

// The base of every guarded modal: it covers the window, and its back requests (Escape, the
// back action, a tap on its barrier through requestBack()) pass the 600 ms guard; its own
// buttons close it directly. What it shows goes in `layers`, stacked over the whole window.
Popup {
    id: root
    property alias layers: frame.data
    readonly property alias guard: guard
    // A back request that passed the guard; the popup then closes.
    signal backAccepted()

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    ModalPopGuard { id: guard }

    // The content is shown anew on each opening; a later rebuild keeps the time it opened.
    onAboutToShow: guard.restart()

    function requestBack() {
        if (!guard.allowsBack())
            return false
        backAccepted()
        close()
        return true
    }

    // The ids inside are what the popup lays out and guards; built at once, as it always shows.
    contentItem: Item { // qmllint disable deferred-property-id
        Shortcut {
            // StandardKey is the engine's key sequence enum; Qt 6.4's lint has no type info for it.
            sequences: [StandardKey.Cancel, StandardKey.Back, "Back"] // qmllint disable unqualified
            enabled: root.opened
            onActivated: root.requestBack()
        }
        Item {
            id: frame
            anchors.fill: parent
        }
    }
}
