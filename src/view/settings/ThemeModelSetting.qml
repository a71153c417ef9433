import QtQuick
import Orvella

ChoicePage {
    title: S.themeModeSetting
    current: AppConfigCubit.themeMode
    options: [
        { value: "system", label: S.FSystem, objectName: "themeSystem" },
        { value: "light", label: S.LMode, objectName: "themeLight" },
        { value: "dark", label: S.DMode, objectName: "themeDark" }
    ]
    onChosen: value => AppConfigCubit.toggleThemeMode(value)
}
