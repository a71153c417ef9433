import QtQuick
import Orvella

ChoicePage {
    title: S.languageSetting
    current: AppConfigCubit.language
    // Each language is named in itself, so it can be found whatever the current one is.
    options: [
        { value: "zh", label: "简体中文", objectName: "languageZh" },
        { value: "en", label: "English", objectName: "languageEn" }
    ]
    onChosen: value => AppConfigCubit.changeLanguage(value)
}
