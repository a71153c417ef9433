import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The global font; the two bundled choices are named in the font they choose.
Page {
    id: page
    objectName: "audioBookSettingPage"
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: S.FontSettings
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }
    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0
        SettingsHeading { text: S.globalFont }
        SettingsTile {
            objectName: "fontSystem"
            Layout.fillWidth: true
            title: S.FSystem
            checkMark: AppConfigCubit.fontFamily === "system"
            divider: true
            dividerIndent: 0
            onClicked: AppConfigCubit.changeFontFamily("system")
        }
        SettingsTile {
            objectName: "fontSans"
            Layout.fillWidth: true
            title: "思源黑体 Source Han Sans"
            titleFamily: AppTheme.familyFor("SourceHanSansCN")
            checkMark: AppConfigCubit.fontFamily === "SourceHanSansCN"
            divider: true
            dividerIndent: 0
            onClicked: AppConfigCubit.changeFontFamily("SourceHanSansCN")
        }
        SettingsTile {
            objectName: "fontSerif"
            Layout.fillWidth: true
            title: "思源宋体 Source Han Serif"
            titleFamily: AppTheme.familyFor("SourceHanSerifCN")
            checkMark: AppConfigCubit.fontFamily === "SourceHanSerifCN"
            onClicked: AppConfigCubit.changeFontFamily("SourceHanSerifCN")
        }
    }
}
