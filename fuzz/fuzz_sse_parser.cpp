// The agent service's streamed answer, cut into pieces where the input's first byte says, as
// the network may deliver it.
#include <QByteArray>

#include <cstdint>

#include "features/ai_chat/data/sse_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype step = 1 + data[0] % 17;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    orv::SseParser parser;
    for (qsizetype i = 0; i < body.size(); i += step) {
        try {
            parser.feed(body.mid(i, step));
        } catch (const orv::SseDecodeError &) {}
    }
    orv::SseParser whole;
    try {
        whole.feed(body);
    } catch (const orv::SseDecodeError &) {}
    return 0;
}
