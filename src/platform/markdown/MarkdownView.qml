import QtQuick
import Orvella

// Selectable GitHub-flavoured Markdown. The text is laid out as consecutive pieces of whole
// blocks, each in a document of its own, so while a long answer grows at its end only its last
// piece is parsed and laid out again; the pieces mean and look what the whole text would in one
// document. A selection stays within one piece. Link taps are reported (linkTapped), never
// followed.
Item {
    id: view
    property alias markdown: chunks.markdown
    // Pieces kept by the owner of the text instead (a chat answer's, fed from C++ as it grows,
    // so that the text never passes through a binding here); markdown is then unused.
    property MarkdownChunkModel pieces: null
    readonly property MarkdownChunkModel shownPieces: view.pieces ? view.pieces : chunks
    property color color: "black"
    property color linkColor: "#1e88e5"
    property color quoteColor: "#757575"
    property color codeBackground: "#f0f0f0"
    property color ruleColor: "#c8c8c8"
    property color quoteBarColor: "#9e9e9e"
    property color selectionColor: "#90caf9"
    property color selectedTextColor: color
    // Layouts of pieces so far, for tests and benchmarks.
    property int renderCount: 0
    readonly property int chunkCount: shownPieces.count
    // Height per character of the pieces laid out so far: a piece not yet laid out (the layout of
    // a long text takes many frames) takes the height its length would at that rate, so the
    // view's height, and a scroll bar over it, is about right from the start instead of growing
    // for seconds. Until enough is laid out: lines of 15 px text at 1.6, 12 px a character.
    property real heightPerChar: 24 * 12 / Math.max(1, width)
    // Only a text of many pieces is long enough to take frames to lay out; a short one is laid
    // out at once, and its height is left to its pieces.
    readonly property bool estimating: chunkCount > 8
    property real laidChars: 0
    property real laidHeight: 0
    signal linkTapped(string link)

    implicitHeight: column.last ? column.last.y + column.last.height : 0

    MarkdownChunkModel {
        id: chunks
    }

    // Each piece sits below the one before, drawn or not: the pieces far outside the window are
    // hidden, so the scene graph keeps only what can be seen.
    Item {
        id: column
        width: view.width
        height: view.implicitHeight
        // The last piece, found again whenever pieces come or go (a piece may be made after the
        // count has changed).
        property MarkdownChunkView last: null
        function findLast() {
            last = repeater.count > 0 ? repeater.itemAt(repeater.count - 1) as MarkdownChunkView : null
        }

        Repeater {
            id: repeater
            model: view.shownPieces
            onCountChanged: column.findLast()
            onItemAdded: column.findLast()
            onItemRemoved: column.findLast()
            // The delegate reads the view's ids, which qmllint 6.4 takes for unqualified names.
            // qmllint disable unqualified
            delegate: MarkdownChunkView {
                id: piece
                required property var model
                required property int index
                readonly property MarkdownChunkView previous: index > 0 ? repeater.itemAt(index - 1) as MarkdownChunkView : null
                width: column.width
                height: piece.renderCount > 0 || !view.estimating ? piece.implicitHeight
                                                                   : piece.topPadding + Math.ceil(piece.markdown.length * view.heightPerChar)
                y: piece.previous ? piece.previous.y + piece.previous.height : 0
                visible: piece.inWindow
                markdown: piece.model.markdown
                // Between two pieces the larger of their facing margins, as between two blocks.
                topPadding: piece.previous ? Math.max(piece.leadingMargin, piece.previous.trailingMargin) : 0
                color: view.color
                linkColor: view.linkColor
                quoteColor: view.quoteColor
                codeBackground: view.codeBackground
                ruleColor: view.ruleColor
                quoteBarColor: view.quoteBarColor
                selectionColor: view.selectionColor
                selectedTextColor: view.selectedTextColor
                onLinkTapped: link => view.linkTapped(link)
                onRendered: {
                    view.renderCount += 1
                    if (piece.renderCount !== 1)
                        return
                    view.laidChars += piece.markdown.length
                    view.laidHeight += piece.implicitHeight - piece.topPadding
                    if (view.laidChars >= 400)
                        view.heightPerChar = view.laidHeight / view.laidChars
                }
            }
            // qmllint enable unqualified
        }
    }
}
