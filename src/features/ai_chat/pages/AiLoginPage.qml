import QtQuick
import Orvella

PlaceholderPage {
    title: S.welcomeAI
    note: ""
}
