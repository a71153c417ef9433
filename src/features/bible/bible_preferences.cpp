#include "features/bible/bible_preferences.h"

#include "platform/preferences.h"

namespace orv {

const QString BiblePreferences::kVersion = QStringLiteral("bibleVersion");
const QString BiblePreferences::kFontSize = QStringLiteral("bibleFontSize");
const QString BiblePreferences::kAudioEnabled = QStringLiteral("bibleAudioEnabled");
const QString BiblePreferences::kCover = QStringLiteral("bibleImg");
const QString BiblePreferences::kArtist = QStringLiteral("bibleArtist");
const QString BiblePreferences::kDefaultVersion = QStringLiteral("ckjv");

QString BiblePreferences::lastBookKey(const QString &version)
{
    return QStringLiteral("bible_last_book_") + version;
}

QString BiblePreferences::lastChapterKey(const QString &version)
{
    return QStringLiteral("bible_last_chapter_") + version;
}

QString BiblePreferences::version()
{
    const QString v = Preferences::instance().stringOr(kVersion);
    return v.isEmpty() ? kDefaultVersion : v;
}

std::optional<double> BiblePreferences::fontSize()
{
    const Preferences &prefs = Preferences::instance();
    if (const auto number = prefs.getDouble(kFontSize))
        return number;
    bool ok = false;
    const double fromText = prefs.stringOr(kFontSize).toDouble(&ok);
    return ok ? std::optional<double>(fromText) : std::nullopt;
}

bool BiblePreferences::audioEnabled()
{
    return Preferences::instance().getBool(kAudioEnabled).value_or(true);
}

QString BiblePreferences::cover()
{
    return Preferences::instance().stringOr(kCover);
}

QString BiblePreferences::artist()
{
    return Preferences::instance().stringOr(kArtist);
}

std::optional<QPair<QString, int>> BiblePreferences::lastRead(const QString &version)
{
    const Preferences &prefs = Preferences::instance();
    const auto book = prefs.getString(lastBookKey(version));
    const auto chapter = prefs.getInt(lastChapterKey(version));
    if (!book || !chapter || book->isEmpty())
        return std::nullopt;
    return QPair<QString, int>(*book, int(*chapter));
}

void BiblePreferences::saveOptions(const QString &version, double fontSize, bool audioEnabled)
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(kVersion, version);
    prefs.setDouble(kFontSize, fontSize);
    prefs.setBool(kAudioEnabled, audioEnabled);
}

void BiblePreferences::saveLastRead(const QString &version, const QString &book, int chapter)
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(lastBookKey(version), book);
    prefs.setInt(lastChapterKey(version), chapter);
}

} // namespace orv
