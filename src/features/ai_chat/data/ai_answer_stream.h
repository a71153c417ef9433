#pragma once

#include <QCborMap>
#include <QObject>
#include <QString>

#include <optional>

#include "features/ai_chat/data/sse_parser.h"
#include "platform/http_stream.h"

namespace orv {

// The answer to one question, as a sequence of event maps in the order the service sent them.
// The request is made by start(), after the listener has connected. It ends with ended() after
// the body, or with failed() instead (no connection, a status other than 200, bad UTF-8, no
// data for the idle time-out); events already delivered stay delivered. cancel() detaches every
// listener before it stops reading, so nothing at all follows it; it may be called from a
// handler of event(), and the object then deletes itself later.
class AiAnswerStream : public QObject
{
    Q_OBJECT
public:
    explicit AiAnswerStream(HttpStream::Call call, QObject *parent = nullptr);
    ~AiAnswerStream() override;

    void start();
    void cancel();
    bool isDone() const { return m_done; }

signals:
    void event(const QCborMap &event);
    void failed(const QString &message);
    void ended();

private:
    void onStatus(int status);
    void onData(const QByteArray &piece);
    void onFinished();
    void fail(const QString &message);
    void queueDrain();
    void drain();
    void finish();

    HttpStream m_http;
    // Events parsed but not yet delivered: a long burst is handed over in slices of a few
    // milliseconds, so the GUI thread keeps drawing; the end waits behind them.
    QList<QCborMap> m_queue;
    qsizetype m_next = 0;
    bool m_drainQueued = false;
    bool m_endPending = false;
    std::optional<QString> m_failurePending;
    // Bytes received but not parsed yet: a large burst is parsed a slice at a time too.
    QByteArray m_raw;
    qsizetype m_rawNext = 0;
    SseParser m_parser;
    bool m_done = false;
    bool m_cancelled = false;
};

} // namespace orv
