import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvella

// A conversation over a message list model: the messages oldest first, each drawn by `bubble`
// (an item with the properties `message`, the row's roles, and `isUser`), a typing indicator
// while loading, a welcome with example questions until the first question, and an input of
// one to five lines that sends on Enter and turns into Stop while loading.
Item {
    id: view

    property alias model: list.model
    property Component bubble
    property string currentUserId
    property bool loading: false
    // Offer Stop while loading.
    property bool stopEnabled: true
    property string welcomeTitle
    property string welcomeHeading
    property var examples: []
    property string inputHint
    property real maximumContentWidth: 960
    property color accent: Material.accent
    readonly property alias listView: list
    readonly property alias input: input
    // A question of the user is being brought into view, or held there while the rows above it
    // are laid out.
    readonly property bool gliding: glide.active

    signal sendRequested(string text)
    signal stopRequested()

    ChatViewController {
        id: controller
        model: view.model
        currentUserId: view.currentUserId
        loading: view.loading
        onSendRequested: text => view.sendRequested(text)
        onScrollToRequested: row => scroller.scrollTo(row)
    }

    function send(text) {
        if (controller.submit(text))
            input.clear()
    }

    // A question of the user glides into view; answers growing below never move the list.
    // The glide aims, frame by frame, at where the question's row is in that frame, and then
    // holds the question while the rows above it are still being laid out (QuestionGlide).
    // A scroll of the user's own ends it at once.
    QtObject {
        id: scroller
        property int row: -1
        function scrollTo(r) {
            row = r
            Qt.callLater(scroller.run)
        }
        function run() {
            if (row < 0 || row >= list.count)
                return
            // The rows just added are made now, so the first frame may already aim at the row.
            list.forceLayout()
            list.cancelFlick()
            glide.start(list.contentY)
        }
        function rowTop() {
            const item = list.itemAtIndex(row)
            return item ? item.y : NaN
        }
        function frame(frameTime) {
            if (row < 0 || row >= list.count || list.moving || scrollBar.pressed) {
                glide.stop()
                return
            }
            let top = rowTop()
            // Glided to the list's end without the row made (it was far from the end): the
            // list's own positioning makes it, and the hold goes on from there.
            if (isNaN(top) && !glide.gliding) {
                list.positionViewAtIndex(row, ListView.Beginning)
                top = rowTop()
            }
            const y = glide.step(frameTime * 1000, top, list.originY - list.topMargin,
                                 list.originY + list.contentHeight + list.bottomMargin - list.height)
            if (!isNaN(y) && Math.abs(y - list.contentY) > 0.01)
                list.contentY = y
        }
    }
    QuestionGlide {
        id: glide
        duration: 300
    }
    FrameAnimation {
        id: frames
        running: glide.active
        onTriggered: scroller.frame(frames.frameTime)
    }
    Connections {
        target: list
        function onMovementStarted() {
            glide.stop()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "chatList"
                width: Math.min(parent.width, view.maximumContentWidth)
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                clip: true
                spacing: 12
                topMargin: 12
                bottomMargin: 12
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    id: scrollBar
                    // A drag of the thumb is the user's own scroll, also when it ends before
                    // the next frame could see it.
                    onPressedChanged: if (pressed) glide.stop()
                }
                delegate: Item {
                    id: row
                    required property var model
                    width: ListView.view.width
                    height: loader.height
                    Loader {
                        id: loader
                        x: 16
                        width: row.width - 32
                        sourceComponent: view.bubble // qmllint disable unqualified
                        // isUser first: a bubble builds its content for its kind once it has
                        // its message.
                        onLoaded: {
                            item.isUser = Qt.binding(() => row.model.authorId === view.currentUserId)
                            item.message = Qt.binding(() => row.model)
                        }
                    }
                }
                footer: Item {
                    width: ListView.view ? ListView.view.width : 0
                    height: view.loading ? 40 : 0 // qmllint disable unqualified
                    TypingIndicator {
                        objectName: "typingIndicator"
                        visible: view.loading // qmllint disable unqualified
                        running: view.loading // qmllint disable unqualified
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        color: view.accent // qmllint disable unqualified
                    }
                }
            }

            ColumnLayout {
                objectName: "chatWelcome"
                visible: controller.welcomeVisible
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 12
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "smart_toy"
                    size: 56
                    color: view.accent
                }
                Label {
                    objectName: "chatWelcomeTitle"
                    Layout.fillWidth: true
                    text: view.welcomeTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 22
                    font.bold: true
                    color: AppTheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: view.welcomeHeading
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    color: AppTheme.onSurfaceVariant
                }
                Repeater {
                    model: view.examples
                    delegate: ItemDelegate {
                        id: example
                        required property string modelData
                        required property int index
                        objectName: "chatExample" + index
                        Layout.fillWidth: true
                        // own text: the page hands in message-table examples
                        text: modelData
                        background: Rectangle {
                            radius: 12
                            color: example.down ? AppTheme.surfaceContainerHighest : AppTheme.surfaceContainerHigh
                            border.color: AppTheme.outlineVariant
                        }
                        onClicked: view.send(modelData) // qmllint disable unqualified
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: inputRow.implicitHeight + 16
            color: AppTheme.surface
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 1
                color: AppTheme.outlineVariant
            }
            RowLayout {
                id: inputRow
                width: Math.min(parent.width, view.maximumContentWidth) - 24
                anchors.centerIn: parent
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: scroll.height + 12
                    radius: 20
                    color: AppTheme.surfaceContainerHigh
                    objectName: "chatInputBox"
                    // A press anywhere in the box, its rounded padding included, goes to the
                    // input, so the whole box is where a question is typed.
                    TapHandler {
                        onTapped: input.forceActiveFocus()
                    }
                    ScrollView {
                        id: scroll
                        x: 12
                        y: 6
                        width: parent.width - 24
                        // The text wraps, so nothing scrolls sideways; a horizontal bar would
                        // sit over the lower half of the box and take its clicks.
                        contentWidth: availableWidth
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                        ScrollBar.horizontal.interactive: false
                        // One to five lines, growing with the text.
                        height: Math.min(Math.max(input.implicitHeight, lineHeight.height + input.topPadding + input.bottomPadding),
                                         lineHeight.height * 5 + input.topPadding + input.bottomPadding)
                        TextArea {
                            id: input
                            objectName: "chatInput"
                            Accessible.name: view.inputHint
                            placeholderText: view.inputHint
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font.pixelSize: 15
                            background: null
                            topPadding: 4
                            bottomPadding: 4
                            leftPadding: 0
                            rightPadding: 0
                            Keys.onPressed: event => {
                                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                                    return
                                const action = controller.keyAction((event.modifiers & Qt.ShiftModifier) !== 0,
                                                                           input.inputMethodComposing)
                                if (action === ChatViewController.LeaveToInputMethod) {
                                    event.accepted = false
                                } else if (action === ChatViewController.NewLine) {
                                    input.insert(input.cursorPosition, "\n")
                                    event.accepted = true
                                } else {
                                    view.send(input.text)
                                    event.accepted = true
                                }
                            }
                        }
                        TextMetrics {
                            id: lineHeight
                            font: input.font
                            text: "Mg"
                        }
                    }
                }
                RoundButton {
                    id: sendButton
                    objectName: "chatSend"
                    visible: !(view.loading && view.stopEnabled)
                    enabled: !view.loading && input.text.trim().length > 0
                    Material.background: view.accent
                    contentItem: AppIcon { name: "send"; color: "white"; size: 22 }
                    ToolTip.visible: hovered
                    ToolTip.text: S.sendMessage
                    Accessible.name: S.sendMessage
                    onClicked: view.send(input.text)
                }
                RoundButton {
                    objectName: "chatStop"
                    visible: view.loading && view.stopEnabled
                    Material.background: view.accent
                    contentItem: AppIcon { name: "stop"; color: "white"; size: 22 }
                    ToolTip.visible: hovered
                    ToolTip.text: S.stopGenerating
                    Accessible.name: S.stopGenerating
                    onClicked: view.stopRequested()
                }
            }
        }
    }
}
