import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Orvella

// The body shared by the reading home's cards: title and badge, status line, chevron, the
// action button, the download progress and the error row with Retry.
Pane {
    id: frame
    property string title
    property string badgeText
    property color badgeColor: "green"
    property string statusText
    property bool loading: false
    property bool downloading: false
    property real progress: 0
    property string errorText
    property bool chevron: false
    // "refresh", "update", "download" or "".
    property string action
    signal tapped()
    signal actionClicked()
    signal retryClicked()

    Material.elevation: 2
    Material.background: AppTheme.surfaceContainerLow
    padding: 16
    // A raised card: the style's elevation shadow under the rounded, bordered face.
    background: Rectangle {
        radius: 12
        color: AppTheme.surfaceContainerLow
        border.color: AppTheme.outlineVariant
        layer.enabled: frame.Material.elevation > 0
        layer.effect: ElevationEffect { elevation: frame.Material.elevation } // qmllint disable unqualified
    }

    BusyIndicator {
        visible: frame.loading
        running: visible
        anchors.centerIn: parent
        width: 32
        height: 32
    }
    contentHeight: frame.loading ? 40 : body.implicitHeight
    ColumnLayout {
        id: body
        visible: !frame.loading
        width: parent.width
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            MouseArea {
                objectName: "cardTapArea"
                // The card's own tap, pressed from the accessibility tree too.
                Accessible.role: Accessible.Button
                Accessible.name: frame.title
                Accessible.onPressAction: frame.tapped()
                Layout.fillWidth: true
                Layout.preferredHeight: info.implicitHeight
                cursorShape: Qt.PointingHandCursor
                onClicked: frame.tapped()
                RowLayout {
                    id: info
                    anchors.fill: parent
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        // The title, cut to leave room for the badge, and the badge 8 after it.
                        // Placed by bindings, not a layout: a row laid out while the card still
                        // loaded kept the title's first width and drew the badge over it.
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: Math.max(cardTitle.implicitHeight, badge.visible ? badge.implicitHeight : 0)
                            Label {
                                id: cardTitle
                                objectName: "cardTitle"
                                anchors.verticalCenter: parent.verticalCenter
                                // Whole pixels: a width rounded down below the text's own would
                                // elide a title that fits.
                                width: Math.max(0, Math.min(Math.ceil(implicitWidth),
                                                            parent.width - (badge.visible ? badge.width + 8 : 0)))
                                text: frame.title
                                textFormat: Text.PlainText
                                font.pixelSize: 16
                                font.bold: true
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: AppTheme.onSurface
                            }
                            Rectangle {
                                id: badge
                                objectName: "cardBadge"
                                visible: frame.badgeText !== ""
                                x: cardTitle.width + 8
                                anchors.verticalCenter: parent.verticalCenter
                                radius: height / 2
                                color: Qt.rgba(frame.badgeColor.r, frame.badgeColor.g, frame.badgeColor.b, 0.15)
                                width: badgeLabel.implicitWidth + 12
                                height: badgeLabel.implicitHeight + 4
                                Label {
                                    id: badgeLabel
                                    anchors.centerIn: parent
                                    text: frame.badgeText
                                    textFormat: Text.PlainText
                                    color: frame.badgeColor
                                    font.pixelSize: 10
                                }
                            }
                        }
                        Label {
                            objectName: "cardStatus"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: frame.statusText
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                            color: AppTheme.onSurfaceVariant
                        }
                    }
                    AppIcon { visible: frame.chevron; name: "chevron_right"; color: AppTheme.onSurfaceVariant }
                }
            }
            TipButton {
                objectName: "cardRefresh"
                visible: !frame.downloading && frame.action === "refresh"
                contentItem: AppIcon { name: "refresh"; size: 20; color: AppTheme.primary }
                tip: S.redownloadTitle
                onClicked: frame.actionClicked()
            }
            Button {
                objectName: "cardDownload"
                visible: !frame.downloading && (frame.action === "update" || frame.action === "download")
                flat: true
                // own text: one of two message texts
                text: frame.action === "update" ? S.update : S.download
                icon.source: frame.action === "update" ? "image://icon/filled/system_update" : "image://icon/filled/download"
                icon.width: 18
                icon.height: 18
                onClicked: frame.actionClicked()
            }
        }
        RowLayout {
            visible: frame.downloading
            Layout.fillWidth: true
            ProgressBar {
                objectName: "cardProgress"
                Layout.fillWidth: true
                indeterminate: frame.progress <= 0
                value: frame.progress
            }
            Label { textFormat: Text.PlainText; text: Math.round(frame.progress * 100) + "%"; color: AppTheme.onSurfaceVariant }
        }
        Label {
            visible: frame.downloading
            text: S.downloadingDoNotClose
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
        }
        RowLayout {
            visible: frame.errorText !== ""
            Layout.fillWidth: true
            AppIcon { name: "error"; size: 18; color: "#e53935" }
            Label {
                objectName: "cardError"
                Layout.fillWidth: true
                text: frame.errorText
                textFormat: Text.PlainText
                color: "#e53935"
                font.pixelSize: 12
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "cardRetry"
                flat: true
                enabled: !frame.downloading
                text: S.retry
                onClicked: frame.retryClicked()
            }
        }
    }
}
