#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <stdexcept>

namespace orv {

class SseDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The answer body of the agent service, read as it arrives: UTF-8 decoded across pieces by one
// decoder per reply, split at line feeds, each "data:" line carrying one JSON object. Event
// names, ids, comments, blank lines, "[DONE]", empty data, non-JSON and non-object payloads
// give nothing; consecutive "data:" lines are not joined. A last line without a line feed is
// never delivered. One parser per reply.
class SseParser
{
public:
    SseParser();

    // The events that this piece completed, in order. Throws SseDecodeError when the bytes are
    // not valid UTF-8 (then nothing of this piece is delivered and the parser stays failed).
    QList<QCborMap> feed(const QByteArray &piece);
    // What a line of the body gives: an event, or nothing.
    static std::optional<QCborMap> parseLine(QStringView line);

    bool failed() const { return m_failed; }
    // The text after the last line feed (dropped when the body ends).
    QString pending() const { return m_buffer; }

private:
    QStringDecoder m_decoder;
    QString m_buffer;
    bool m_failed = false;
};

} // namespace orv
