#pragma once

#include <QHashFunctions>
#include <QObject>
#include <QString>
#include <optional>

namespace orv {

class AppConfigTypes
{
    Q_GADGET
public:
    // The toolkit's three-valued theme mode.
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)
    // The interface languages; each carries a bare language code as its locale.
    enum class Language { zh, en };
    Q_ENUM(Language)
};

using ThemeMode = AppConfigTypes::ThemeMode;
using Language = AppConfigTypes::Language;

QString localeOf(Language language); // "zh" / "en"
QString languageText(Language language); // "Language.zh" / "Language.en"
QString themeModeText(ThemeMode mode); // "system" / "light" / "dark"

// How the stored texts read back.
ThemeMode themeModeFromStored(const QString &value); // "system", "light", anything else dark
Language languageFromStored(const QString &value); // "zh", anything else en
QString fontFamilyFromStored(const QString &value); // the two bundled names, anything else "system"

// The application's own locale resolution: "en" in any form resolves to "en", anything else
// stays as it was given; an empty locale has no result.
std::optional<QString> resolveLocale(const QString &locale);

// The appearance of the application: theme mode, interface language and font family.
struct AppConfig
{
    QString fontFamily = QStringLiteral("system");
    ThemeMode themeMode = ThemeMode::System;
    Language language = Language::zh;

    AppConfig copyWith(std::optional<QString> fontFamily = std::nullopt,
                       std::optional<ThemeMode> themeMode = std::nullopt,
                       std::optional<Language> language = std::nullopt) const
    {
        AppConfig c = *this;
        if (fontFamily)
            c.fontFamily = *fontFamily;
        if (themeMode)
            c.themeMode = *themeMode;
        if (language)
            c.language = *language;
        return c;
    }

    friend bool operator==(const AppConfig &a, const AppConfig &b)
    {
        return a.themeMode == b.themeMode && a.language == b.language && a.fontFamily == b.fontFamily;
    }
    friend bool operator!=(const AppConfig &a, const AppConfig &b) { return !(a == b); }
};

inline size_t qHash(const AppConfig &c, size_t seed = 0)
{
    return qHashMulti(seed, int(c.themeMode), int(c.language), c.fontFamily);
}

} // namespace orv
