import QtQuick
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate: the
// engine resolves them there, Qt 6.4's lint cannot.

// A dashed underline under the runs of a TextEdit's rich text marked for it (UnderlineRuns),
// one stroke per line a run covers: Qt draws every underline style of rich text solid. Put it
// inside the TextEdit (it fills it); the readers mark their pending selection this way.
Item {
    id: root
    required property TextEdit target
    property color color: AppTheme.primary
    property real thickness: 2
    property real dash: 4
    property real gap: 3
    // One stroke per line: {x, y, width}, in the TextEdit's coordinates.
    readonly property var strokes: _strokes
    property var _strokes: []

    anchors.fill: parent

    UnderlineRuns {
        id: runs
        document: root.target ? root.target.textDocument : null
        onRunsChanged: root.relayout()
    }
    FontMetrics {
        id: metrics
        font: root.target.font
    }
    Connections {
        target: root.target
        function onWidthChanged() { root.relayout() }
        function onContentHeightChanged() { root.relayout() }
    }
    onThicknessChanged: relayout()

    // Once per turn of the event loop, however many changes came in it.
    function relayout() {
        later.restart()
    }
    Timer {
        id: later
        interval: 0
        onTriggered: root.measure()
    }

    // Walks each run character by character: a character ends where the next one starts on the
    // same line; the last one of a line ends after its own advance.
    function measure() {
        const edit = root.target
        const out = []
        const list = edit ? runs.runs : []
        for (let i = 0; i < list.length; ++i) {
            const end = list[i].end
            let stroke = null
            let here = edit.positionToRectangle(list[i].start)
            for (let p = list[i].start; p < end; ++p) {
                const next = edit.positionToRectangle(p + 1)
                const sameLine = Math.abs(next.y - here.y) < 0.5 && next.x >= here.x
                const right = sameLine ? next.x : here.x + metrics.advanceWidth(edit.getText(p, p + 1))
                if (stroke && Math.abs(here.y - stroke.top) < 0.5) {
                    stroke.right = Math.max(stroke.right, right)
                } else {
                    if (stroke)
                        out.push(stroke)
                    stroke = { top: here.y, left: here.x, right: right, bottom: here.y + here.height }
                }
                here = next
            }
            if (stroke)
                out.push(stroke)
        }
        // Below the baseline, where a plain underline would run.
        root._strokes = out.filter(s => s.right > s.left).map(s => ({
            x: s.left,
            y: Math.round(s.bottom - metrics.descent / 2 - root.thickness / 2),
            width: s.right - s.left
        }))
    }

    Repeater {
        model: root._strokes
        Item {
            id: stroke
            required property var modelData
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: root.thickness // qmllint disable unqualified
            clip: true
            Row {
                spacing: root.gap // qmllint disable unqualified
                Repeater {
                    model: Math.ceil((stroke.width + root.gap) / (root.dash + root.gap)) // qmllint disable unqualified
                    Rectangle {
                        width: root.dash // qmllint disable unqualified
                        height: root.thickness // qmllint disable unqualified
                        color: root.color // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
