/*
 * Reads and writes the shared switches and the audio source straight through the preferences
 * store, keeping no copy, so a change shows at the next read.
 */
#include "db_helpers/app_preferences.h"

#include "common/pref_keys.h"
#include "platform/files/preferences.h"

namespace orv {

namespace {

bool isOpen(const QString &key)
{
    // Any text but "open", an empty one included, counts as off.
    return Preferences::instance().stringOr(key) == PrefValue::open;
}

void setOpen(const QString &key, bool on)
{
    Preferences::instance().setString(key, on ? PrefValue::open : PrefValue::close);
}

} // namespace

bool cachingOn()
{
    return isOpen(PrefKey::cache);
}
void setCachingOn(bool on)
{
    setOpen(PrefKey::cache, on);
}

bool noteListenOn()
{
    return isOpen(PrefKey::noteListen);
}
void setNoteListenOn(bool on)
{
    setOpen(PrefKey::noteListen, on);
}

QString messageSource()
{
    return Preferences::instance().stringOr(PrefKey::source);
}
void setMessageSource(const QString &source)
{
    // Stored unchecked; messageSource() returns the same text.
    Preferences::instance().setString(PrefKey::source, source);
}

} // namespace orv
