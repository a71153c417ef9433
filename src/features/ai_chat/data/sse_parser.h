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
    // The events of the lines the piece completed before its bad bytes: what arrived intact is
    // shown, however the network cut the body into pieces.
    QList<QCborMap> before;
};

// A line past the parser's bound: the answer is cut off, and the user is told so.
class SseLineTooLong : public SseDecodeError
{
public:
    using SseDecodeError::SseDecodeError;
};

// The answer body of the agent service, read as it arrives: UTF-8 decoded across pieces by one
// decoder per reply, split at line feeds, each "data:" line carrying one JSON object. Event
// names, ids, comments, blank lines, "[DONE]", empty data, non-JSON and non-object payloads
// give nothing; consecutive "data:" lines are not joined. A last line without a line feed is
// never delivered. One parser per reply.
// A line longer than kMaxLineChars fails the sequence: nothing the service sends is that long,
// and the buffer of an endless line would otherwise grow until memory runs out.
class SseParser
{
public:
    static constexpr qsizetype kMaxLineChars = 16 * 1024 * 1024;
    static inline const char *const kLineTooLong = "回答的一行过长，已停止接收";

    SseParser();

    // The events that this piece completed, in order. Throws SseDecodeError when the bytes are
    // not valid UTF-8 (carrying the events of the lines before the bad one) or a line grows past
    // kMaxLineChars (nothing of this piece delivered); the parser then stays failed. Each piece
    // costs time for its own length: the line-feed search starts where the last one stopped.
    QList<QCborMap> feed(const QByteArray &piece);
    // What a line of the body gives: an event, or nothing.
    static std::optional<QCborMap> parseLine(QStringView line);

    bool failed() const { return m_failed; }
    // The text after the last line feed (dropped when the body ends).
    QString pending() const { return m_buffer; }

private:
    // The events of the lines now complete in the buffer.
    QList<QCborMap> takeLines();

    QStringDecoder m_decoder;
    QString m_buffer;
    // Where the line-feed search goes on: everything before it has none.
    qsizetype m_scanned = 0;
    bool m_failed = false;
    const char *m_failure = nullptr;
};

} // namespace orv
