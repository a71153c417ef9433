// LRC text and its translation (split at the first NUL byte): the parse, then the lookup at
// positions around every line with the file's offset added.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/lyrics/lrc_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString translation = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    const orv::ParsedLyric p = orv::parseLrc(text, translation);
    if (p.offsetMs > orv::kMaxLyricOffsetMs || p.offsetMs < -orv::kMaxLyricOffsetMs)
        abort();
    for (qsizetype i = 1; i < p.lines.size(); ++i)
        if (p.lines[i - 1].startMs > p.lines[i].startMs)
            abort(); // the lines must come sorted
    constexpr qint64 kEnds[] = {0, -1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    for (qint64 pos : kEnds) {
        const int a = orv::activeLineAt(p.lines, orv::lyricPosition(pos, p.offsetMs));
        if (a >= p.lines.size() || (p.lines.isEmpty() ? a != -1 : a < 0))
            abort();
    }
    for (const orv::LyricLine &l : p.lines)
        orv::activeLineAt(p.lines, orv::lyricPosition(l.startMs, p.offsetMs));
    return 0;
}
