import QtQuick
import QtQuick.Controls
import Orvella

// The AI chat: one conversation of the page's own state machine, a new conversation and the
// history in the title bar. Leaving the page ends its conversation.
Page {
    id: page
    objectName: "chatPage"

    readonly property alias bloc: chatBloc
    readonly property alias pageState: pageState

    ChatBloc {
        id: chatBloc
    }
    ChatPageState {
        id: pageState
        onReferenceOpened: (name, hasName, content) => referenceSheet.openWith(name, hasName, content)
        // The copy notice stays 2 s, as the coloured notices do.
        onCopied: notice => snack.show(notice, 2000)
    }

    Component.onCompleted: chatBloc.loadSessions()
    Component.onDestruction: chatBloc.close()
    // Sheets left open go with the page.
    StackView.onDeactivated: {
        referenceSheet.close()
        sessionsSheet.close()
    }

    background: Rectangle { color: AppTheme.surface }

    header: AppBar {
        title: S.AIChat
        centerTitle: true
        onBackClicked: Router.pop()
        ToolButton {
            objectName: "newConversation"
            contentItem: AppIcon { name: "add_comment" }
            ToolTip.visible: hovered
            ToolTip.text: S.NewConversation
            Accessible.name: S.NewConversation
            onClicked: chatBloc.newChat()
        }
        ToolButton {
            objectName: "chatHistory"
            contentItem: AppIcon { name: "history" }
            ToolTip.visible: hovered
            ToolTip.text: S.ChatHistory
            Accessible.name: S.ChatHistory
            onClicked: sessionsSheet.open()
        }
    }

    ChatView {
        id: chatView
        objectName: "chatView"
        anchors.fill: parent
        model: chatBloc.chatController
        currentUserId: chatBloc.user.id
        loading: chatBloc.isStreaming
        welcomeTitle: S.welcomeAI
        welcomeHeading: S.youCanAsk
        examples: [S.canYourself, S.whatMe]
        inputHint: S.enterQuestion + "..."
        accent: AppTheme.primary
        onSendRequested: text => chatBloc.sendMessage(text)
        onStopRequested: chatBloc.cancelGeneration()
        bubble: Component {
            ChatBubble {
                pageState: page.pageState // qmllint disable unqualified
                windowWidth: page.width // qmllint disable unqualified
            }
        }
    }

    ReferenceSheet {
        id: referenceSheet
    }
    SessionsSheet {
        id: sessionsSheet
        bloc: chatBloc
    }
    SnackBar {
        id: snack
        objectName: "aiSnack"
        // Above the reference and history sheets, as on the sign-in page.
        parent: Overlay.overlay
        bottomMargin: 88
    }
}
