import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Orvella

// One row of a catalog list: (when coverShown) a round cover (the network image over the
// placeholder, which shows until the image is there or when it cannot be loaded), title,
// subtitle (number and place), and at the end the now-playing equaliser when the row is marked,
// then the list's own row control.
ItemDelegate {
    id: row
    property string titleText
    property string subtitleText
    property bool showMark: false
    // The list's control at the end of the row (the row menu on the message lists).
    property Component trailing: null
    property bool divider: true
    // The row's text is drawn by its own labels; assistive tools know the row by its title and
    // tell its subtitle after it.
    Accessible.name: titleText
    Accessible.description: subtitleText
    // A round cover at the start: the network image over the placeholder.
    property bool coverShown: false
    property string coverUrl

    leftPadding: coverShown ? 10 : 16
    rightPadding: 0
    topPadding: 6
    bottomPadding: 6

    // The style's own background, but for the ripple's corner radius. With none, the ripple's
    // resting layer is a circle as wide as the row's diagonal, which the software scene graph
    // draws into a pixmap of that size for each row it creates: some 4.6 MB and, on fresh memory,
    // 20-30 ms per row, so a list page took a quarter of a second to show its first rows. A
    // one-pixel radius gives a rectangle with a 2 px corner pixmap that looks the same, since the
    // circle is clipped to the row anyway.
    background: Rectangle {
        implicitHeight: row.Material.delegateHeight
        color: row.highlighted ? row.Material.listHighlightColor : "transparent"

        Ripple {
            width: parent.width
            height: parent.height
            clip: visible
            clipRadius: 1
            pressed: row.pressed
            anchor: row
            active: enabled && (row.down || row.visualFocus || row.hovered)
            color: row.Material.rippleColor
        }
    }

    // Each line as high as the text family's own line, whatever script it holds: a Chinese
    // title takes a fallback font with a taller line, and a list mixing both would not keep one
    // row height. The fonts are the two lines' own.
    FontMetrics {
        id: titleMetrics
        font.family: AppTheme.textFamily
        font.pixelSize: 16
    }
    FontMetrics {
        id: subtitleMetrics
        font.family: AppTheme.textFamily
        font.pixelSize: 15 * 0.9
        font.weight: Font.Medium
    }

    contentItem: RowLayout {
        spacing: 4
        Loader {
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: 12
            active: row.coverShown
            visible: active
            sourceComponent: RoundedImage {
                objectName: "rowCover"
                implicitWidth: 40
                implicitHeight: 40
                source: ImageCache.coverSource(row.coverUrl) // qmllint disable unqualified
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            // Plain Texts in the window's text family: a Label would also make the style's
            // attached object and resolve its palette and fonts, for each of the two lines of
            // every row a list page builds on its opening frame.
            Text {
                objectName: "rowTitle"
                Layout.fillWidth: true
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(titleMetrics.height)
                text: row.titleText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: AppTheme.textFamily
                font.pixelSize: 16
                color: AppTheme.onSurface
            }
            Text {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(subtitleMetrics.height)
                text: row.subtitleText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: AppTheme.textFamily
                font.pixelSize: 15 * 0.9
                font.weight: Font.Medium
                color: AppTheme.onSurfaceVariant
            }
        }
        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: row.showMark
            visible: active
            sourceComponent: NowPlayingEqualizer {}
        }
        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: row.trailing !== null
            visible: active
            sourceComponent: row.trailing
        }
    }

    Hairline {
        visible: row.divider
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    }
}
