import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvella

// The interface language; the title and the two names read the same in both languages.
Page {
    id: page
    objectName: "languageSettingPage"
    background: Rectangle { color: AppTheme.surface }
    header: AppBar {
        title: "语言Language"
        centerTitle: true
        showBack: Router.canPop
        onBackClicked: Router.pop()
    }
    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0
        SettingsTile {
            objectName: "languageZh"
            Layout.fillWidth: true
            title: "中文"
            checkMark: AppConfigCubit.language === "zh"
            divider: true
            dividerIndent: 0
            onClicked: AppConfigCubit.changeLanguage("zh")
        }
        SettingsTile {
            objectName: "languageEn"
            Layout.fillWidth: true
            title: "English"
            checkMark: AppConfigCubit.language === "en"
            onClicked: AppConfigCubit.changeLanguage("en")
        }
    }
}
