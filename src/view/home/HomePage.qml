import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The page of "/": three top-level pages behind the bottom navigation bar, with the mini player
// floating over the lower edge of the current page. Only the bar changes the page.
Page {
    id: home
    objectName: "homePage"
    readonly property string miniPlayerFile: Pages.miniPlayer
    // What the mini player covers of the pages' foot: every list, grid and reader of a page
    // keeps that much space after its end, so its last rows scroll out from under the card.
    // (The slot takes the card's height: none while nothing plays.)
    readonly property real miniPlayerInset: miniPlayer.height

    background: Rectangle { color: AppTheme.surface }

    HomePageState {
        id: shell
        onJumpToPage: index => pages.currentIndex = index
    }

    StackLayout {
        id: pages
        objectName: "homePages"
        anchors.fill: parent
        currentIndex: 0
        // A page is built when it is first shown and then kept, so the start builds only the
        // first one and a page keeps its state while another is shown. The later two are
        // named by their files, not their types: the shell's own file would otherwise load
        // their types, and every type they use, before its first frame.
        property int visited: 1
        onCurrentIndexChanged: {
            visited |= 1 << currentIndex
            shell._onItemPage(currentIndex)
        }

        Loader {
            active: (pages.visited & 1) !== 0
            sourceComponent: Component { MessagePage { objectName: "messagePage"; coveredFoot: home.miniPlayerInset } } // qmllint disable unqualified
        }
        Loader {
            id: readingPage
            active: (pages.visited & 2) !== 0
            source: Router.pageUrl(Pages.readingHome)
            Binding {
                target: readingPage.item
                property: "coveredFoot"
                value: home.miniPlayerInset
                when: readingPage.item !== null
            }
        }
        Loader {
            id: settingsPage
            active: (pages.visited & 4) !== 0
            source: Router.pageUrl(Pages.settingsHome)
            Binding {
                target: settingsPage.item
                property: "coveredFoot"
                value: home.miniPlayerInset
                when: settingsPage.item !== null
            }
        }
    }

    Loader {
        id: miniPlayer
        objectName: "miniPlayerSlot"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // Built once the first frame is on the screen, over the frames after it: nothing plays
        // yet when the shell first shows, so the card is not in that frame, and its types (the
        // blur's effects among them) need not hold it up.
        active: FirstFrame.drawn
        asynchronous: true
        // A card still being built already sits in the slot, which takes its height only once
        // the card is ready: until then it would show below its place, over the navigation bar.
        visible: status === Loader.Ready
        source: Router.pageExists(home.miniPlayerFile) ? Router.pageUrl(home.miniPlayerFile) : ""
        onLoaded: {
            if ("openOnTap" in item)
                item.openOnTap = true
            if ("heroTag" in item)
                item.heroTag = "home"
            // The pages it floats over show blurred behind its card.
            if ("blurSource" in item)
                item.blurSource = pages
        }
    }

    footer: HomeNavigationBar {
        objectName: "homeNavigationBar"
        currentIndex: shell.selectedIndex
        items: [
            { objectName: "navPlay", label: S.play, icon: "queue_music" },
            { objectName: "navReading", label: S.Reading, icon: "menu_book" },
            { objectName: "navMy", label: S.home_my, icon: "person" }
        ]
        onTapped: index => shell._onItemTapped(index)
    }
}
