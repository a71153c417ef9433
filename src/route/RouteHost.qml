import QtQuick
import QtQuick.Controls
import Orvella

// Shows the router's stack. Fade pages fade in over the page below and fade out when popped;
// plain pages use the style's own page transition.
StackView {
    id: stack
    objectName: "routeHost"

    property Transition plainPushEnter
    property Transition plainPushExit
    property Transition plainPopEnter
    property Transition plainPopExit

    Transition {
        id: fadeIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.Linear }
    }
    Transition {
        id: holdBelow
        PropertyAction { property: "opacity"; value: 1 }
        PauseAnimation { duration: 300 }
    }
    Transition {
        id: fadeOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300; easing.type: Easing.Linear }
    }

    function useTransitions(fade) {
        pushEnter = fade ? fadeIn : plainPushEnter
        pushExit = fade ? holdBelow : plainPushExit
        popEnter = fade ? holdBelow : plainPopEnter
        popExit = fade ? fadeOut : plainPopExit
    }

    Connections {
        target: Router
        function onPageRequested(req) {
            stack.useTransitions(req.fade)
            const op = (req.immediate || stack.depth === 0) ? StackView.Immediate : StackView.Transition
            const item = stack.push(req.url, req.properties, op)
            if (!item)
                Router.discard(req.id)
        }
        function onPopRequested(fade, immediate) {
            stack.useTransitions(fade)
            stack.pop(immediate ? StackView.Immediate : StackView.Transition)
        }
        function onResetRequested() {
            stack.clear(StackView.Immediate)
        }
    }

    Component.onCompleted: {
        plainPushEnter = pushEnter
        plainPushExit = pushExit
        plainPopEnter = popEnter
        plainPopExit = popExit
        Router.attachHost()
    }
}
