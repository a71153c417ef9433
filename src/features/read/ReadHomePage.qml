import QtQuick
import QtQuick.Controls
import Orvella

// The reading home (second page of the home shell).
PlaceholderPage {
    title: S.Reading
    header: AppBar { title: S.Reading; showBack: false }
}
