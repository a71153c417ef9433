// A chapter's time-stamp text as the content database stores it (JSON or LRC).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "features/bible/utils/bible_timestamp_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const orv::VerseStarts starts = orv::BibleTimestampParser::parse(text);
    for (const auto &e : starts.entries()) {
        if (!starts.contains(e.first) || starts.value(e.first, -1) != e.second)
            abort(); // the index and the list must agree
    }
    return 0;
}
