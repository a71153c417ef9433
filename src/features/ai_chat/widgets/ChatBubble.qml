import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// One message of the conversation: the user's question in a bubble at the right, an answer
// across the width with its thinking tile, its Markdown text whose reference marks are links,
// and Copy once it is finished.
Item {
    id: bubble
    // The message's roles (text, isStreaming, thinkingProcess, references, ...).
    property var message
    property bool isUser: false
    property ChatPageState pageState
    // The width a user bubble may take at most: 70 % of the window's.
    property real windowWidth: width

    // A question's text; an answer's grows while it streams and is shown through its pieces,
    // so it is not bound here (each piece would pass the whole text through this binding).
    readonly property string text: message && isUser ? message.text : ""
    readonly property bool streaming: message ? message.isStreaming : false
    readonly property string thinking: message ? message.thinkingProcess : ""
    readonly property var references: message ? message.references : ({})

    // A bubble makes only the parts of its own kind, once it has its message (the list sets
    // isUser first), so a question does not make an answer's tile, text and button unseen.
    readonly property bool ready: message !== undefined && message !== null

    implicitHeight: isUser ? userLoader.height : answerLoader.height
    height: implicitHeight

    Loader {
        id: userLoader
        active: bubble.ready && bubble.isUser
        anchors.right: parent.right
        // The parts read the bubble's id, which qmllint 6.4 takes for unqualified names.
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            objectName: "userBubble"
            width: Math.min(userText.implicitWidth, Math.min(bubble.windowWidth * 0.7, bubble.width) - 28) + 28
            height: userText.implicitHeight + 20
            radius: 16
            color: AppTheme.primary
            Label {
                id: userText
                x: 14
                y: 10
                width: parent.width - 28
                text: bubble.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                color: "white"
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        id: answerLoader
        active: bubble.ready && !bubble.isUser
        width: parent.width
        // qmllint disable unqualified
        sourceComponent: ColumnLayout {
            objectName: "answerBlock"
            spacing: 6

            Loader {
                active: bubble.thinking !== ""
                visible: active
                Layout.fillWidth: true
                sourceComponent: ColumnLayout {
                    spacing: 6
                    ThinkingTile {
                        objectName: "thinkingTile"
                        Layout.fillWidth: true
                        pieces: bubble.message.thinkingPieces
                        streaming: bubble.streaming
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: AppTheme.outlineVariant
                    }
                }
            }
            MarkdownView {
                objectName: "answerText"
                Layout.fillWidth: true
                pieces: bubble.message.answerPieces
                color: AppTheme.onSurface
                linkColor: AppTheme.primary
                quoteColor: AppTheme.onSurfaceVariant
                quoteBarColor: AppTheme.outline
                codeBackground: AppTheme.surfaceContainerHigh
                ruleColor: AppTheme.outlineVariant
                selectionColor: AppTheme.primaryContainer
                selectedTextColor: AppTheme.onPrimaryContainer
                onLinkTapped: link => {
                    if (bubble.pageState)
                        bubble.pageState.openLink(link, bubble.references)
                }
            }
            // Made once the answer is finished: nothing to copy while it streams.
            Loader {
                active: !bubble.streaming
                visible: active
                sourceComponent: Button {
                    objectName: "copyAnswer"
                    Accessible.name: S.Copy
                    flat: true
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 4
                    bottomPadding: 4
                    implicitHeight: 30
                    background: Rectangle {
                        radius: 6
                        color: "transparent"
                        border.color: AppTheme.outlineVariant
                    }
                    contentItem: RowLayout {
                        spacing: 4
                        AppIcon { name: "content_copy"; size: 14; color: AppTheme.onSurfaceVariant }
                        Label { text: S.Copy; font.pixelSize: 12; color: AppTheme.onSurfaceVariant }
                    }
                    onClicked: {
                        if (bubble.pageState)
                            bubble.pageState.copyToClipboard(bubble.message.text)
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
