/*
 * Reads and writes the Bible settings through the shared Preferences instance and decides what an
 * absent value means: a fallback for the version and the audio switch, an empty optional for the
 * font size and the last read place. Nothing is cached here, so each getter asks the store again.
 * The last read place lies under two keys per version.
 */
#include "features/bible/bible_preferences.h"

#include "common/pref_keys.h"
#include "platform/files/preferences.h"

namespace orv {

const QString BiblePreferences::kDefaultVersion = QStringLiteral("ckjv");

QString BiblePreferences::version()
{
    // An empty text counts as no choice, so the caller gets a version name in either case.
    const QString v = Preferences::instance().stringOr(PrefKey::bibleVersion);
    return v.isEmpty() ? kDefaultVersion : v;
}

std::optional<double> BiblePreferences::fontSize()
{
    const Preferences &prefs = Preferences::instance();
    // The number is tried first and the text only when there is none. A text "20" gives 20.0; one
    // such as "big" leaves ok false and gives none.
    if (const auto number = prefs.getDouble(PrefKey::bibleFontSize))
        return number;
    bool ok = false;
    const double fromText = prefs.stringOr(PrefKey::bibleFontSize).toDouble(&ok);
    return ok ? std::optional<double>(fromText) : std::nullopt;
}

bool BiblePreferences::audioEnabled()
{
    // On by default: it takes a stored false to switch the audio off.
    return Preferences::instance().getBool(PrefKey::bibleAudioEnabled).value_or(true);
}

QString BiblePreferences::cover()
{
    return Preferences::instance().stringOr(PrefKey::bibleImg);
}

QString BiblePreferences::artist()
{
    return Preferences::instance().stringOr(PrefKey::bibleArtist);
}

std::optional<QPair<QString, int>> BiblePreferences::lastRead(const QString &version)
{
    const Preferences &prefs = Preferences::instance();
    const auto book = prefs.getString(PrefKey::bibleLastBook(version));
    const auto chapter = prefs.getInt(PrefKey::bibleLastChapter(version));
    // An empty book name counts as absent too, even beside a stored chapter.
    if (!book || !chapter || book->isEmpty())
        return std::nullopt;
    return QPair<QString, int>(*book, int(*chapter));
}

void BiblePreferences::saveOptions(const QString &version, double fontSize, bool audioEnabled)
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(PrefKey::bibleVersion, version);
    prefs.setDouble(PrefKey::bibleFontSize, fontSize);
    prefs.setBool(PrefKey::bibleAudioEnabled, audioEnabled);
}

void BiblePreferences::saveLastRead(const QString &version, const QString &book, int chapter)
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(PrefKey::bibleLastBook(version), book);
    prefs.setInt(PrefKey::bibleLastChapter(version), chapter);
}

} // namespace orv
