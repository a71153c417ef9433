import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Orvella

// The card of the current item above the bottom of a screen: cover, title, artist, a thin seek
// slider and the compact buttons. Sideways swipes skip, a swipe down stops, a tap opens the
// player screen that fits the item (when openOnTap).
Item {
    id: root
    objectName: "miniPlayer"
    property bool openOnTap: true
    property string heroTag: ""
    // What lies behind the card (the page it floats over); shown blurred under the card's
    // content when given.
    property Item blurSource: null

    readonly property alias cardState: ctl
    // Set while a card swiped down slides out and its place collapses; the stop follows.
    property bool leaving: false
    property real slotHeight: 77

    implicitHeight: ctl.shown || leaving ? slotHeight : 0
    height: implicitHeight
    visible: ctl.shown || leaving
    // The card slides out of its place, not over what lies below it.
    clip: leaving

    MiniPlayerState {
        id: ctl
        openOnTap: root.openOnTap
        onOpenRequested: (route) => Router.push(route)
        onShownChanged: if (shown) { card.x = 0; card.y = 0 }
    }

    SequentialAnimation {
        id: leave
        NumberAnimation { target: card; property: "y"; to: card.height; duration: ctl.slideOutMs }
        NumberAnimation { target: root; property: "slotHeight"; to: 0; duration: ctl.collapseMs }
        ScriptAction {
            script: {
                root.leaving = false
                card.x = 0
                card.y = 0
                root.slotHeight = 77
                ctl.cardLeft()
            }
        }
    }

    Item {
        id: card
        objectName: "miniPlayerCard"
        width: root.width
        height: 77
        readonly property bool dragging: drag.active

        Behavior on x { enabled: !card.dragging && !root.leaving; NumberAnimation { duration: 200; easing.type: Easing.OutBack } }
        Behavior on y { enabled: !card.dragging && !root.leaving; NumberAnimation { duration: 200 } }

        DragHandler {
            id: drag
            target: null
            property point start
            onActiveChanged: {
                if (active) {
                    start = Qt.point(card.x, card.y)
                    return
                }
                const dx = card.x, dy = card.y
                const v = centroid.velocity
                // Set first: the release of a swipe down dismisses the card at once, and the
                // card keeps its place while it leaves.
                root.leaving = true
                const swipe = ctl.release(dx, dy, v.x, v.y, card.width, card.height,
                                          Qt.application.layoutDirection === Qt.RightToLeft)
                if (swipe === MiniPlayerState.Stop) {
                    leave.restart()
                } else {
                    root.leaving = false
                    card.x = 0
                    card.y = 0
                }
            }
            onTranslationChanged: {
                // Sideways or down, whichever the drag leans to; never up.
                if (Math.abs(translation.x) >= Math.abs(translation.y)) {
                    card.x = translation.x
                    card.y = 0
                } else {
                    card.x = 0
                    card.y = Math.max(0, translation.y)
                }
            }
        }

        // The backdrop blur: a Gaussian of sigma 8 over the strip of the page under the card,
        // clipped to the card, on the page's own ground. The strip reaches three sigmas beyond the
        // card on every side, so the card's edges blur what lies next to them rather than nothing.
        // Only that strip is drawn into the blur's textures, and at a quarter of the resolution,
        // which is all a Gaussian of sigma 8 leaves to see (one of sigma 2 there, drawn back at
        // four times the size, is one of sigma 8 within a fraction of a pixel): a frame of
        // scrolling under the card costs a sixteenth of the pixels of the full size's blur.
        Item {
            id: backdrop
            objectName: "miniBackdrop"
            anchors.fill: parent
            clip: true
            visible: root.blurSource !== null
            readonly property real sigma: 8
            readonly property int reach: Math.ceil(3 * sigma)
            // The blur works in the pixels of its quarter-size textures; sigma is in the window's.
            readonly property int reduction: 4
            readonly property real textureScale: Screen.devicePixelRatio / reduction
            readonly property real textureSigma: sigma * textureScale
            readonly property int textureReach: Math.ceil(3 * textureSigma)
            // Where the card is over the page, read again when the card, the player, the slot it
            // sits in or the page moves (a mapping alone follows none of them). The moves are
            // used in a test, so the compiled binding keeps them as its dependencies.
            readonly property real moves: root.x + root.y + card.x + card.y
                                          + (root.parent ? root.parent.x + root.parent.y : 0)
                                          + (root.blurSource ? root.blurSource.x + root.blurSource.y
                                                               + root.blurSource.height : 0)
            readonly property rect area: {
                const page = root.blurSource
                if (!page || isNaN(moves))
                    return Qt.rect(0, 0, 0, 0)
                return page.mapFromItem(card, -reach, -reach, card.width + 2 * reach, card.height + 2 * reach)
            }
            // Where a page draws nothing the blur shows what the page stands on, not the sharp
            // page through the card.
            Rectangle {
                anchors.fill: parent
                color: AppTheme.surface
            }
            ShaderEffectSource {
                id: strip
                x: -backdrop.reach
                y: -backdrop.reach
                width: card.width + 2 * backdrop.reach
                height: card.height + 2 * backdrop.reach
                visible: false
                sourceItem: root.blurSource
                sourceRect: backdrop.area
                smooth: true
            }
            // The strip at a quarter of its size, each pixel the average of a square of sixteen,
            // for the blur's first pass: two halvings, each one drawing the one before at half its
            // size with smooth sampling, which reads the four pixels of each square at once.
            // (Drawn at a quarter of the size in one step, fine lines would fall on whole pixels
            // or miss them as the page scrolls; smaller sizes made by the texture itself cost a
            // drawing pass for every one of its halvings down to a pixel.)
            ShaderEffectSource {
                id: half
                x: strip.x
                y: strip.y
                width: strip.width
                height: strip.height
                visible: false
                sourceItem: strip
                textureSize.width: Math.ceil(strip.width * Screen.devicePixelRatio / 2)
                textureSize.height: Math.ceil(strip.height * Screen.devicePixelRatio / 2)
                smooth: true
            }
            ShaderEffectSource {
                id: quarter
                x: strip.x
                y: strip.y
                width: strip.width
                height: strip.height
                visible: false
                sourceItem: half
                textureSize.width: Math.ceil(strip.width * backdrop.textureScale)
                textureSize.height: Math.ceil(strip.height * backdrop.textureScale)
                smooth: true
            }
            GaussianBlur {
                objectName: "miniBlur"
                x: strip.x
                y: strip.y
                width: strip.width / backdrop.reduction
                height: strip.height / backdrop.reduction
                scale: backdrop.reduction
                transformOrigin: Item.TopLeft
                source: quarter
                deviation: backdrop.textureSigma
                radius: backdrop.textureReach
                samples: 2 * backdrop.textureReach + 1
                // Its result kept in a texture of its own size, which the scale draws back.
                cached: true
            }
        }

        Pane {
            anchors.fill: parent
            padding: 0
            clip: true
            Material.elevation: 0
            Material.background: Qt.rgba(AppTheme.surfaceContainer.r, AppTheme.surfaceContainer.g,
                                          AppTheme.surfaceContainer.b,
                                          root.blurSource ? 0.7 : 0.92)

            // Under the content, so the buttons and the slider take their own presses.
            MouseArea {
                objectName: "miniTap"
                Accessible.role: Accessible.Button
                Accessible.name: S.controlOpenPlayer
                Accessible.onPressAction: ctl.tap()
                anchors.fill: parent
                onClicked: ctl.tap()
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Slider {
                    id: seek
                    objectName: "miniSeekSlider"
                    Accessible.name: S.controlSeek
                    Layout.fillWidth: true
                    Layout.preferredHeight: 9
                    visible: ctl.sliderShown
                    padding: 0
                    from: 0
                    to: Math.max(ctl.sliderTo, 0)
                    value: ctl.sliderValue
                    onMoved: ctl.sliderMoved(value)
                    background: Item {
                        implicitHeight: 3
                        Rectangle {
                            y: (parent.height - 3) / 2
                            width: seek.visualPosition * parent.width
                            height: 3
                            color: AppTheme.secondary
                        }
                    }
                    handle: Rectangle {
                        x: seek.visualPosition * (seek.availableWidth - width)
                        y: (seek.height - height) / 2
                        width: 3; height: 3; radius: 1.5
                        color: AppTheme.secondary
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    spacing: 12

                    Item {
                        objectName: "miniCover"
                        property string heroTag: root.heroTag
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        RoundedImage {
                            id: cover
                            objectName: "miniCoverImage"
                            anchors.fill: parent
                            radius: 25
                            source: ImageCache.coverSource(ctl.artUri)
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "miniTitle"
                            Layout.fillWidth: true
                            text: ctl.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Label {
                            objectName: "miniArtist"
                            Layout.fillWidth: true
                            text: ctl.artist
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Application.font.pixelSize * 0.9
                            opacity: 0.8
                        }
                    }

                    ControlButtons {
                        mini: true
                        buttons: ["Play/Pause", "Next"]
                    }
                }
            }

        }
    }
}
