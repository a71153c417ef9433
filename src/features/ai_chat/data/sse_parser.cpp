#include "features/ai_chat/data/sse_parser.h"

#include "platform/ordered_json.h"

namespace orv {

SseParser::SseParser() : m_decoder(QStringDecoder::Utf8) {}

std::optional<QCborMap> SseParser::parseLine(QStringView raw)
{
    const QStringView line = raw.trimmed();
    if (line.isEmpty() || !line.startsWith(u"data:"))
        return std::nullopt;
    const QStringView payload = line.mid(5).trimmed();
    if (payload.isEmpty() || payload == u"[DONE]")
        return std::nullopt;
    const std::optional<QCborValue> value = orderedjson::parse(payload);
    if (!value || !value->isMap())
        return std::nullopt;
    return value->toMap();
}

QList<QCborMap> SseParser::feed(const QByteArray &piece)
{
    if (m_failed)
        throw SseDecodeError("the answer is not valid UTF-8");
    const QString text = m_decoder.decode(piece);
    if (m_decoder.hasError()) {
        m_failed = true;
        throw SseDecodeError("the answer is not valid UTF-8");
    }
    m_buffer += text;
    QList<QCborMap> events;
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf(u'\n', from);
        if (lf < 0)
            break;
        if (std::optional<QCborMap> event = parseLine(QStringView(m_buffer).mid(from, lf - from)))
            events.append(std::move(*event));
        from = lf + 1;
    }
    if (from > 0)
        m_buffer.remove(0, from);
    return events;
}

} // namespace orv
