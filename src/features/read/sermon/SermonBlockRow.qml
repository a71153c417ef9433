import QtQuick
import QtQuick.Controls
import Orvella

// One block of the sermon reader: the link mark cell and the block's rich text.
Item {
    id: row
    required property int index
    required property string richText
    required property bool linked
    required property int blockId
    required property int blockNumber
    property real fontSize: 18
    signal relatedVersesAsked(int blockId)

    objectName: "sermonBlock:" + blockNumber
    implicitHeight: body.implicitHeight + 16

    // The segment link under a point of this row, "" for none.
    function linkAt(point) {
        const p = mapToItem(body, point.x, point.y)
        return body.linkAt(p.x, p.y)
    }

    Item {
        id: mark
        x: 16
        y: 8
        width: 18
        height: 18
        ToolButton {
            objectName: "sermonLinkMark"
            Accessible.name: S.controlLink
            visible: row.linked
            anchors.horizontalCenter: parent.horizontalCenter
            // The icon's top 0.28 × the size below the cell's: the button is 30 high, the icon 15.
            y: 0.28 * row.fontSize - (height - 15) / 2
            width: 30
            height: 30
            padding: 0
            contentItem: AppIcon { objectName: "sermonLinkIcon"; name: "link"; size: 15; color: AppTheme.primary }
            onClicked: row.relatedVersesAsked(row.blockId)
        }
    }

    HoverHandler {
        id: hover
        cursorShape: body.linkAt(hover.point.position.x - body.x, hover.point.position.y - body.y) !== ""
                     ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // A TextEdit, only showing, for the character positions of the dashed selection line.
    // Disabled, so taps on its links reach the list.
    TextEdit {
        id: body
        objectName: "sermonBlockText"
        // Shown text, not an editor, for assistive tools: its words without the markup and
        // without the highlights' pads.
        Accessible.role: Accessible.StaticText
        Accessible.name: (length >= 0 ? getText(0, length) : "")
            .replace(/[\u2028\u2029]/g, "\n").replace(/\u00a0/g, " ")
            .replace(/[\u2000-\u200a\ue000-\uf8ff]/g, "")
        x: mark.x + mark.width + 2
        y: 8
        width: row.width - x - 16
        enabled: false
        readOnly: true
        selectByMouse: false
        activeFocusOnPress: false
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        // A TextEdit has no link colour of its own: the segments are links, and would take the
        // palette's blue, unreadable on the dark theme.
        text: "<style>a { color: " + AppTheme.onSurface + "; }</style>" + row.richText
        color: AppTheme.onSurface
        font.pixelSize: row.fontSize
        font.family: AppTheme.textFamily
        font.letterSpacing: 0.15
        DashedUnderline { objectName: "selectionLine"; target: body }
        // Every line 1.8 × the size high, as tall in Chinese as in English.
        FixedLineHeight {
            document: body.textDocument
            lineHeight: 1.8 * row.fontSize
        }
    }
}
