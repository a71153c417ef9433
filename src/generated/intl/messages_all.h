#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orv::intl {

class MessageLookupByLibrary;

// Process-wide lookup state: the registry of loaded tables by locale name and the current
// locale name. GUI thread only; nothing here blocks or waits.

// The forms a locale name is matched by, in order and without repeats: the name itself, its
// canonical form ("zh-cn" -> "zh_CN"), its language code alone ("zh").
QStringList localeForms(const QString &localeName);
// Language code in small letters, a script code in title case, a country code in capitals,
// joined by "_". A name without sub-tags comes back unchanged.
QString canonicalizedLocale(const QString &localeName);
// The language code alone, in small letters.
QString shortLocale(const QString &localeName);

// The table written for exactly this name ("en" or "zh"), or null.
const MessageLookupByLibrary *findExact(const QString &localeName);
// findExact of the first form of the name that has a table, or null.
const MessageLookupByLibrary *findGeneratedMessagesFor(const QString &localeName);

// Makes the table serving the name available to lookups (registered under the first of the
// name's forms that names a language we ship). False, with nothing registered, when no table
// serves the name.
bool initializeMessages(const QString &localeName);

// The locale name lookups read; unset until the first load.
void setCurrentLocale(const QString &localeName);
std::optional<QString> currentLocale();

// The key's text in the current locale's table. The given English text stands in before the
// first load, when no table serves the current locale, and when that table lacks the key.
QString message(const QString &key, const QString &enText);

// Locale names the registry holds tables under, sorted.
QStringList registeredLocales();

// Forgets the registry and the current locale name, as at process start. The tables
// themselves stay built. For tests that need a process that has not loaded yet.
void resetLookupState();

} // namespace orv::intl
