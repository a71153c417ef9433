import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The audio source of the message catalog: Chinese or English.
Page {
    id: page
    objectName: "sourceSelectionPage"
    readonly property SourceSelectionState state: sourceState
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.source
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }

    SourceSelectionState { id: sourceState }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0
        SettingsTile {
            objectName: "source32k"
            Layout.fillWidth: true
            title: S.CStandard
            subtitle: S.SKbps
            divider: true
            dividerIndent: 0
            onClicked: sourceState.choose(sourceState.zhSource)
            RadioButton {
                objectName: "source32kMark"
                Accessible.name: S.CStandard
                checked: sourceState.source === sourceState.zhSource
                onClicked: sourceState.choose(sourceState.zhSource)
            }
        }
        SettingsTile {
            objectName: "source32ke"
            Layout.fillWidth: true
            title: S.EOriginal
            subtitle: S.SKbpsE
            onClicked: sourceState.choose(sourceState.enSource)
            RadioButton {
                objectName: "source32keMark"
                Accessible.name: S.EOriginal
                checked: sourceState.source === sourceState.enSource
                onClicked: sourceState.choose(sourceState.enSource)
            }
        }
    }
}
