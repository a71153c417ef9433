import QtQuick
import Orvella

// One piece of a MarkdownView: selectable GitHub-flavoured Markdown in a document of its own.
// Link taps are reported (linkTapped), never followed.
TextEdit {
    id: edit
    objectName: "markdownChunk"
    property alias markdown: doc.markdown
    property alias linkColor: doc.linkColor
    property alias quoteColor: doc.quoteColor
    property alias codeBackground: doc.codeBackground
    property alias ruleColor: doc.ruleColor
    property color quoteBarColor: "#9e9e9e"
    readonly property alias renderCount: doc.renderCount
    readonly property alias leadingMargin: doc.leadingMargin
    readonly property alias trailingMargin: doc.trailingMargin
    // Within half a window's height of the window; the view draws only such pieces.
    readonly property alias inWindow: doc.inWindow
    signal linkTapped(string link)
    signal rendered()

    // Shown text for assistive tools, not an editor: the piece's words without the markup, its
    // paragraphs on lines of their own.
    Accessible.role: Accessible.StaticText
    Accessible.name: (length >= 0 ? getText(0, length) : "").replace(/[\u2028\u2029]/g, "\n")

    readOnly: true
    selectByMouse: true
    persistentSelection: false
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    font.pixelSize: 15
    selectedTextColor: color
    onLinkActivated: link => edit.linkTapped(link)

    MarkdownDocument {
        id: doc
        target: edit.textDocument
        onRendered: edit.rendered()
    }

    Repeater {
        model: doc.quoteBars
        delegate: Rectangle {
            required property var modelData
            x: edit.leftPadding + modelData.x // qmllint disable unqualified
            y: edit.topPadding + modelData.y // qmllint disable unqualified
            width: modelData.width
            height: modelData.height
            radius: 1.5
            color: edit.quoteBarColor // qmllint disable unqualified
        }
    }

    HoverHandler {
        cursorShape: edit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
