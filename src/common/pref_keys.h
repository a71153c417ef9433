#pragma once

#include <QString>

// The keys of the preferences store and the texts some of them hold. The names are the stored
// file's member names: renaming one loses what users have stored under it.

// The start-up defaults, in the order they are written once per installation: (key, value).
// The key constants below and startupDefaults() are both made from this one list.
#define ORV_STARTUP_PREFERENCES(X) \
    X(messageVersion, "0.0.0") \
    X(source, "32k") \
    X(themeMode, "system") \
    X(language, "zh") \
    X(cache, "close") \
    X(noteListen, "open") \
    X(listenTransfer, "nothing") \
    X(listenTransferDate, "000") \
    X(sysFontFamily, "system") \
    X(activeStyleFontSize, "18") \
    X(activeStyleHeight, "1.5") \
    X(textStyleFontSize, "18") \
    X(translationStyleFontSize, "18") \
    X(contentAlignment, "CrossAxisAlignment.start") \
    X(lineTextAlign, "TextAlign.left") \
    X(ckjvBibleVer, "") \
    X(ckjvBibleUrl, "") \
    X(kjvBibleVer, "") \
    X(kjvBibleUrl, "")

namespace orv::PrefKey {

#define ORV_PREF_KEY(name, value) inline const QString name = QStringLiteral(#name);
ORV_STARTUP_PREFERENCES(ORV_PREF_KEY)
#undef ORV_PREF_KEY

// Set once the start-up defaults are written (a boolean).
inline const QString hasSettings = QStringLiteral("hasSettings");

// The catalog service's settings, stored by the catalog check.
inline const QString messageZhVer = QStringLiteral("message_zh_ver");
inline const QString messageZhUrl = QStringLiteral("message_zh_url");
inline const QString messageEnVer = QStringLiteral("message_en_ver");
inline const QString messageEnUrl = QStringLiteral("message_en_url");
inline const QString messageCroVer = QStringLiteral("message_cro_ver");
inline const QString messageCroUrl = QStringLiteral("message_cro_url");
inline const QString aiBaseUrl = QStringLiteral("ai_base_url");
inline const QString agentId = QStringLiteral("agent_id");
inline const QString bibleImg = QStringLiteral("bibleImg");
inline const QString bibleArtist = QStringLiteral("bibleArtist");

// The version of each message text database that was downloaded.
inline const QString messageZhInstalledVer = QStringLiteral("message_zh_installed_ver");
inline const QString messageEnInstalledVer = QStringLiteral("message_en_installed_ver");

// The name the content database of a kind (by its default name) was last installed under, so
// that the file a new address replaced under another name can go.
inline QString installedContentFile(const QString &defaultName)
{
    return QStringLiteral("installed_content_file_") + defaultName;
}
// The assistant's user id, and whether it is a generated UUID (true) or one the user typed.
inline const QString aiChatUserId = QStringLiteral("ai_chat_user_id");
inline const QString aiChatUserIdMode = QStringLiteral("ai_chat_user_id_mode");

// The audio Bible's options (text, number, boolean) and the chapter last read per version
// (text and integer under the version's name).
inline const QString bibleVersion = QStringLiteral("bibleVersion");
inline const QString bibleFontSize = QStringLiteral("bibleFontSize");
inline const QString bibleAudioEnabled = QStringLiteral("bibleAudioEnabled");
inline QString bibleLastBook(const QString &version)
{
    return QStringLiteral("bible_last_book_") + version;
}
inline QString bibleLastChapter(const QString &version)
{
    return QStringLiteral("bible_last_chapter_") + version;
}

// The readers' text sizes (numbers).
inline const QString readSermonFontSize = QStringLiteral("read_sermon_font_size");
inline const QString readBibleFontSize = QStringLiteral("read_bible_font_size");

// A message language's keys: "en" has its own, any other language is "zh".
inline const QString &messageUrl(const QString &lang)
{
    return lang == QLatin1String("en") ? messageEnUrl : messageZhUrl;
}
inline const QString &messageVer(const QString &lang)
{
    return lang == QLatin1String("en") ? messageEnVer : messageZhVer;
}
inline const QString &messageInstalledVer(const QString &lang)
{
    return lang == QLatin1String("en") ? messageEnInstalledVer : messageZhInstalledVer;
}

// A Bible version's keys: "kjv" has its own, any other version is "ckjv".
inline const QString &bibleUrl(const QString &version)
{
    return version == QLatin1String("kjv") ? kjvBibleUrl : ckjvBibleUrl;
}
inline const QString &bibleVer(const QString &version)
{
    return version == QLatin1String("kjv") ? kjvBibleVer : ckjvBibleVer;
}

} // namespace orv::PrefKey

// Texts that preferences hold.
namespace orv::PrefValue {

// "cache" and "noteListen" are switched on or off by these texts.
inline const QString open = QStringLiteral("open");
inline const QString close = QStringLiteral("close");

// "source": the message catalog's audio source.
inline const QString source32k = QStringLiteral("32k");
inline const QString source32ke = QStringLiteral("32ke");
inline const QString source128k = QStringLiteral("128k");

} // namespace orv::PrefValue
