import QtQuick
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The synchronized-lyrics view: draws the lines of its controller, keeps the active line on
// the anchor and reports drags, touches and taps back to the controller, which decides.
Item {
    id: root

    required property LyricController controller
    property lyricStyle lyricStyle
    // Where the active line sits, as a share of the view's height.
    property real anchorRatio: 0.45
    property real sideInset: 10
    property real lineSpacing: 14
    property int scrollDuration: 300
    property color defaultTextColor: "#8a8a8a"
    property color defaultActiveColor: "#1f1f1f"
    property color defaultTranslationColor: "#8a8a8a"
    property color defaultSelectedColor: "#b31f1f1f"

    readonly property real anchorY: height * anchorRatio
    readonly property alias listView: list

    clip: true
    onAnchorYChanged: controller.anchorY = anchorY
    Component.onCompleted: controller.anchorY = anchorY
    // Qt.callLater is a method; Qt 6.4's type info lists it as a QJSValue property.
    onHeightChanged: Qt.callLater(root.jumpToActive) // qmllint disable type
    onLyricStyleChanged: Qt.callLater(root.followActive) // qmllint disable type

    readonly property color _textColor: root.controller.colorOr(root.lyricStyle.textColor, defaultTextColor)
    readonly property color _activeColor: root.controller.colorOr(root.lyricStyle.activeColor, defaultActiveColor)
    readonly property color _translationColor: root.controller.colorOr(root.lyricStyle.translationColor, defaultTranslationColor)
    readonly property color _activeTranslationColor: root.controller.colorOr(root.lyricStyle.activeTranslationColor, _translationColor)
    readonly property color _selectedTranslationColor: root.controller.colorOr(root.lyricStyle.selectedTranslationColor, _translationColor)
    readonly property color _selectedColor: root.controller.colorOr(root.lyricStyle.selectedColor, defaultSelectedColor)
    // LyricStyle.LineTextAlign: Left, Center, Right
    readonly property int _lineAlign: Number(root.lyricStyle.lineTextAlign)
    readonly property int _contentAlign: Number(root.lyricStyle.contentAlignment)
    readonly property int _textAlign: _lineAlign === 1 ? Text.AlignHCenter
                                      : _lineAlign === 2 ? Text.AlignRight : Text.AlignLeft

    function indexAtAnchor() {
        const y = list.contentY + anchorY
        const i = list.indexAt(list.width / 2, y)
        if (i >= 0)
            return i
        return y < 0 ? 0 : list.count - 1
    }

    // How far the list must move for the line's centre to sit on the anchor; NaN when the
    // line has no item yet (far off screen).
    function offsetToAnchor(index) {
        list.forceLayout()
        const item = list.itemAtIndex(index)
        if (!item)
            return NaN
        return item.y + item.height / 2 - (list.contentY + anchorY)
    }

    function scrollTo(index, animated) {
        if (list.moving || index < 0 || index >= list.count)
            return
        scrollAnimation.stop()
        let delta = offsetToAnchor(index)
        if (isNaN(delta) || !animated || scrollDuration <= 0) {
            if (isNaN(delta)) {
                // Items far away only have estimated places: go there, then measure.
                list.positionViewAtIndex(index, ListView.Center)
                delta = offsetToAnchor(index)
            }
            if (!isNaN(delta))
                list.contentY += delta
            return
        }
        scrollAnimation.targetIndex = index
        scrollAnimation.from = list.contentY
        scrollAnimation.to = list.contentY + delta
        scrollAnimation.start()
    }

    // The scroll runs on this value and moves the list in whole pixels only, and it ends as soon
    // as the line is within half a pixel of its place: the eased tail would only draw the same
    // picture again, frame after frame.
    property real _scrollY: 0
    on_ScrollYChanged: {
        if (!scrollAnimation.running)
            return
        if (Math.abs(scrollAnimation.to - _scrollY) < 0.5) {
            scrollAnimation.stop()
            root.scrollTo(scrollAnimation.targetIndex, false)
            return
        }
        const y = Math.round(_scrollY)
        if (y !== list.contentY)
            list.contentY = y
    }

    function followActive() {
        if (!controller.selecting)
            scrollTo(controller.activeIndex, true)
    }

    function jumpToActive() {
        if (!controller.selecting)
            scrollTo(controller.activeIndex, false)
    }

    NumberAnimation {
        id: scrollAnimation
        property int targetIndex: -1
        target: root
        property: "_scrollY"
        duration: root.scrollDuration
        easing.type: Easing.OutQuart
        // Lines may have changed size on the way; land exactly.
        onFinished: root.scrollTo(targetIndex, false)
    }

    Connections {
        target: root.controller
        function onActiveIndexChanged() { root.followActive() }
        function onReloaded() {
            scrollAnimation.stop()
            Qt.callLater(root.jumpToActive) // qmllint disable type
        }
        function onSettleRequested(index) { root.scrollTo(index, true) }
        function onSelectionEnded() { root.followActive() }
    }

    // Only while the user moves the text: the line under the anchor is the selection.
    Connections {
        target: list
        enabled: list.moving
        function onContentYChanged() { root.controller.dragMoved(root.indexAtAnchor()) }
    }

    ListView {
        id: list
        objectName: "lyricList"
        anchors.fill: parent
        model: root.controller.model
        interactive: root.controller.lineCount > 0
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        // A line or two beyond each edge: the next line is ready when the scroll starts, and the
        // renderer walks few items that are not on screen.
        cacheBuffer: 120
        reuseItems: true

        // Room above the first line and below the last, so either can reach the anchor.
        header: Item { width: list.width; height: root.anchorY } // qmllint disable unqualified
        footer: Item { width: list.width; height: Math.max(0, root.height - root.anchorY) } // qmllint disable unqualified

        onMovementStarted: {
            scrollAnimation.stop()
            root.controller.dragStarted(root.indexAtAnchor())
        }
        onMovementEnded: root.controller.movementEnded()

        delegate: Item {
            id: line

            required property int index
            required property string lineText
            required property string translationText
            required property bool hasTranslation
            required property bool isActive
            required property bool isSelected

            width: ListView.view ? ListView.view.width : 0
            height: column.height + root.lineSpacing // qmllint disable unqualified

            // Plain bindings rather than a positioner: the size must be right at once when a
            // line becomes active, so the scroll to it lands on the anchor.
            Item {
                id: column
                y: root.lineSpacing / 2 // qmllint disable unqualified
                height: mainText.height + (translation.visible ? translation.height : 0)
                readonly property real available: Math.max(0, line.width - 2 * root.sideInset) // qmllint disable unqualified
                width: Math.min(available, Math.max(mainText.implicitWidth,
                                                    translation.visible ? translation.implicitWidth : 0))
                // LyricStyle.ContentAlignment: Start, Center, End
                x: root._contentAlign === 1 ? (line.width - width) / 2 // qmllint disable unqualified
                   : root._contentAlign === 2 ? line.width - root.sideInset - width
                   : root.sideInset

                Text {
                    id: mainText
                    objectName: "lyricLineText"
                    // A plain Text is left out of the accessibility tree unless told to be in it.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    // The active line's height is a multiple of its text size: each of its
                    // lines a box that high, the glyphs in it with the extra room shared out above
                    // and below as ascent and descent share the font's height. Qt puts a fixed
                    // line's glyphs at the top of its box, so the text moves down by the share
                    // above (`lead`) and the translation starts where the last box ends: it stays
                    // with its line. The other lines keep their proportional height (a multiple
                    // of the font's own line spacing).
                    readonly property real box: line.isActive && root.lyricStyle.activeLineHeight > 0 // qmllint disable unqualified
                                                ? root.lyricStyle.activeLineHeight * font.pixelSize : 0 // qmllint disable unqualified
                    readonly property real lead: box > 0 ? metrics.ascent * (box / metrics.height - 1) : 0
                    y: lead
                    width: column.width
                    text: line.lineText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: root._textAlign // qmllint disable unqualified
                    font.family: root.lyricStyle.fontFamily.length > 0 ? root.lyricStyle.fontFamily : Application.font.family // qmllint disable unqualified
                    font.pixelSize: Math.max(1, line.isActive ? root.lyricStyle.activeFontSize : root.lyricStyle.textFontSize) // qmllint disable unqualified
                    lineHeightMode: box > 0 ? Text.FixedHeight : Text.ProportionalHeight
                    lineHeight: box > 0 ? box : (root.lyricStyle.textLineHeight > 0 ? root.lyricStyle.textLineHeight : 1.0) // qmllint disable unqualified
                    color: line.isSelected ? root._selectedColor : line.isActive ? root._activeColor : root._textColor // qmllint disable unqualified
                    FontMetrics {
                        id: metrics
                        font: mainText.font
                    }
                }
                Text {
                    id: translation
                    objectName: "lyricTranslationText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    y: mainText.height
                    visible: line.hasTranslation
                    width: column.width
                    text: line.translationText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: root._textAlign // qmllint disable unqualified
                    font.pixelSize: Math.max(1, root.lyricStyle.translationFontSize) // qmllint disable unqualified
                    color: line.isSelected ? root._selectedTranslationColor // qmllint disable unqualified
                         : line.isActive ? root._activeTranslationColor : root._translationColor // qmllint disable unqualified
                }
            }

            TapHandler {
                onTapped: root.controller.tapLine(line.index) // qmllint disable unqualified
                onPressedChanged: root.controller.setTouching(pressed) // qmllint disable unqualified
            }
        }
    }
}
