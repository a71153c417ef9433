/*
 * Converts the appearance settings between their enums and the texts that are stored or shown.
 * Writing is strict, one text per value, while reading accepts any text and falls back to a fixed
 * value.
 */
#include "bloc/app_config/app_config.h"

#include <QLocale>

namespace orv {

QString localeOf(Language language)
{
    return language == Language::en ? QStringLiteral("en") : QStringLiteral("zh");
}

QString languageText(Language language)
{
    return QStringLiteral("Language.") + localeOf(language);
}

QString themeModeText(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::System: return QStringLiteral("system");
    case ThemeMode::Light: return QStringLiteral("light");
    // Leaves the switch so that the final return serves Dark and every path returns a value.
    case ThemeMode::Dark: break;
    }
    return QStringLiteral("dark");
}

ThemeMode themeModeFromStored(const QString &value)
{
    if (value == QLatin1String("system"))
        return ThemeMode::System;
    if (value == QLatin1String("light"))
        return ThemeMode::Light;
    return ThemeMode::Dark;
}

Language languageFromStored(const QString &value)
{
    // The match is exact: "zh" gives zh, but "zh_CN" or an empty text gives en.
    return value == QLatin1String("zh") ? Language::zh : Language::en;
}

QString fontFamilyFromStored(const QString &value)
{
    if (value == QLatin1String("SourceHanSansCN") || value == QLatin1String("SourceHanSerifCN"))
        return value;
    return QStringLiteral("system");
}

std::optional<QString> resolveLocale(const QString &locale)
{
    if (locale.isEmpty())
        return std::nullopt;
    // QLocale maps deprecated codes ("iw", "in", ...) to their current ones.
    const QString code = QLocale::languageToCode(QLocale(locale).language());
    if (code == QLatin1String("en"))
        return QStringLiteral("en");
    // The given text returns whole, not the bare code: "en_US" became "en" above, while "zh_CN"
    // stays "zh_CN".
    return locale;
}

} // namespace orv
