import QtQuick
import Orvella

// Lines marked `qmllint disable unqualified` use this file's ids from inside a delegate or
// Component: the engine resolves them there, Qt 6.4's lint cannot (that needs 6.5's ComponentBehavior).

// The message search on the full-screen search page: the found messages of the query, a tap
// plays the found list from that message.
SearchPage {
    id: page
    objectName: "messageSearch"
    readonly property MessageSearchModel searchModel: found

    MessageSearchModel { id: found; query: page.query }

    model: found
    busy: found.loading
    errorText: found.errorText === "" ? "" : "Error: " + found.errorText
    onSubmitted: found.refresh()
    onCloseRequested: Router.pop()

    delegate: CatalogRowDelegate {
        required property int index
        required property string title
        required property string subtitle
        objectName: "searchRow" + index
        width: ListView.view.width
        titleText: title
        subtitleText: subtitle
        divider: false
        background: Rectangle { color: AppTheme.onPrimary }
        onClicked: found.tap(index) // qmllint disable unqualified
    }
}
