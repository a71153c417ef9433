#pragma once

#include <QString>

namespace orv {

// Typed readers and writers of the switches and choices several places read; each turns the
// stored text into what it means in one place. Keys and stored texts: common/pref_keys.h.

// Whether new queues play through the caching audio source ("cache" holds "open").
bool cachingOn();
void setCachingOn(bool on);

// Whether a message is marked listened when it is played ("noteListen" holds "open").
bool noteListenOn();
void setNoteListenOn(bool on);

// The message catalog's audio source as stored ("32k", "32ke", ...; empty while none is).
QString messageSource();
void setMessageSource(const QString &source);

} // namespace orv
