import QtQuick
import Orvella

ChoicePage {
    title: S.FontSettings
    current: AppConfigCubit.fontFamily
    options: [
        { value: "system", label: S.FSystem, objectName: "fontSystem" },
        { value: "SourceHanSansCN", label: "思源黑体 Source Han Sans",
          objectName: "fontSans", font: AppTheme.familyFor("SourceHanSansCN") },
        { value: "SourceHanSerifCN", label: "思源宋体 Source Han Serif",
          objectName: "fontSerif", font: AppTheme.familyFor("SourceHanSerifCN") }
    ]
    onChosen: value => AppConfigCubit.changeFontFamily(value)
}
