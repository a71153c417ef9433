import QtQuick
import Orvella

PlaceholderPage {
    title: S.appSetting
    note: ""
}
