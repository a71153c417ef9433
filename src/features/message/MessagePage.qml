import QtQuick
import QtQuick.Controls
import Orvella

// The message catalog (first page of the home shell).
PlaceholderPage {
    title: S.play
    header: AppBar { title: S.play; showBack: false }
}
