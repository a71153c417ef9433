import QtQuick
import Orvella

PlaceholderPage {
    title: S.recentlyPlayed
    note: ""
}
