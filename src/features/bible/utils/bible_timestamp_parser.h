#pragma once

#include <QString>

#include "features/bible/utils/verse_starts.h"

namespace orv {

// Reads the verse start times of a chapter recording as the content host stores them: JSON
// lists of objects or numbers (bare or wrapped in an object), or LRC lines. Lenient by design:
// whatever the text holds, the result is the entries that could be read, never an error.
class BibleTimestampParser
{
public:
    static VerseStarts parse(const QString &text);
};

} // namespace orv
