/*
 * Turns the bytes of a streamed reply into JSON objects, one for each complete "data:" line that
 * holds one. feed() decodes up to and including the next line feed, appends the text to m_buffer
 * and lets takeLines() cut the finished lines out, which parseLine() then reads. Decoder, buffer
 * and failure state carry over between calls, so the pieces must come in the order they arrived,
 * and once a call has failed each later feed() throws again.
 */
#include "features/ai_chat/data/sse_parser.h"

#include "platform/network/ordered_json.h"

namespace orv {

SseParser::SseParser() : m_decoder(QStringDecoder::Utf8) {}

std::optional<QCborMap> SseParser::parseLine(QStringView raw)
{
    // Trimming also removes the carriage return that a CRLF line end leaves before the line feed.
    const QStringView line = raw.trimmed();
    if (line.isEmpty() || !line.startsWith(u"data:"))
        return std::nullopt;
    // The blank after the colon is optional: "data:{}" and "data: {}" give the same payload.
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
    // Compares the pointers, not the text, which works because m_failure is set from this same
    // constant in takeLines().
    if (m_failed && m_failure == kLineTooLong)
        throw SseLineTooLong(m_failure);
    if (m_failed)
        throw SseDecodeError(m_failure);
    // Decoded a line at a time (a line feed never sits inside a UTF-8 sequence), so the lines
    // before a bad byte are read as they would be had the bad one come in a later piece.
    QList<QCborMap> events;
    const QByteArrayView bytes(piece);
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        // A sequence cut off at the end of the piece is no error here: the decoder keeps its first
        // bytes until the next call.
        const QString text = m_decoder.decode(bytes.sliced(start, end - start));
        if (m_decoder.hasError()) {
            m_failed = true;
            m_failure = "the answer is not valid UTF-8";
            SseDecodeError error(m_failure);
            error.before = std::move(events);
            throw error;
        }
        m_buffer += text;
        start = end;
        events += takeLines();
    }
    return events;
}

QList<QCborMap> SseParser::takeLines()
{
    QList<QCborMap> events;
    qsizetype from = 0;
    bool tooLong = false;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf(u'\n', std::max(from, m_scanned));
        if (lf < 0)
            break;
        if (lf - from > kMaxLineChars) {
            tooLong = true;
            break;
        }
        if (std::optional<QCborMap> event = parseLine(QStringView(m_buffer).mid(from, lf - from)))
            events.append(std::move(*event));
        from = lf + 1;
    }
    m_scanned = m_buffer.size();
    if (from > 0) {
        m_buffer.remove(0, from);
        // Keeps the index on the same character after the cut: "data: {}\nda" has 11 characters, 9
        // are removed, and m_scanned goes from 11 to 2.
        m_scanned -= from;
    }
    // The size test catches a line that has no line feed yet. A line of exactly kMaxLineChars
    // passes both tests.
    if (tooLong || m_buffer.size() > kMaxLineChars) {
        m_failed = true;
        m_failure = kLineTooLong;
        m_buffer.clear();
        m_buffer.squeeze();
        m_scanned = 0;
        throw SseLineTooLong(m_failure);
    }
    return events;
}

} // namespace orv
