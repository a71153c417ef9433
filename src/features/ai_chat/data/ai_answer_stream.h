#pragma once

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "platform/network/http_stream.h"

namespace orv {

struct AiAnswerHandover;

// The answer to one question, as a sequence of event maps in the order the service sent them.
// The request is made by start(), after the listener has connected. It ends with ended() after
// the body, or with failed() instead (no connection, a status other than 200, bad UTF-8, no
// data for the idle time-out), or with overflowed() when a line of the body outgrew the
// parser's bound or the body its byte bound; events already delivered stay delivered. cancel() detaches every
// listener before it stops reading, so nothing at all follows it; it may be called from a
// handler of eventReceived(), and the object then deletes itself later.
//
// The body is read and parsed in the stream thread (see http::streamThread), so the GUI thread
// hears of a fast stream once per delivery, not once per network piece. Deliveries go as soon as
// the last one was taken until setPaced(true), then at most one a frame.
class AiAnswerStream : public QObject
{
    Q_OBJECT
public:
    // maxBytes bounds the whole body: past it the answer ends with overflowed().
    AiAnswerStream(HttpStream::Call call, qint64 maxBytes, QObject *parent = nullptr);
    ~AiAnswerStream() override;

    void start();
    void cancel();
    bool isDone() const { return m_done; }
    // For once the first answer text is shown: from then on the wait of one frame costs nothing
    // a user sees, and each delivery carries all that arrived within it.
    void setPaced(bool paced);
    // After failed(): the failure was one of the network (no connection, a time-out, a cut
    // body), whose message is the network layer's own, in English.
    bool failedByNetwork() const { return m_networkFailure; }
    // After failed(): the body was not UTF-8 text; the message is the parser's, in English.
    bool failedByDecoding() const { return m_decodeFailure; }

signals:
    void eventReceived(const QCborMap &event);
    void failed(const QString &message);
    void overflowed(const QString &message);
    void ended();

    // To the reader in the stream thread.
    void startReading(QPrivateSignal);
    void stopReading(QPrivateSignal);

private:
    void take();
    void queueDrain();
    void drain();
    void finish();
    void detach();
    void stopReader();

    std::shared_ptr<AiAnswerHandover> m_handover;
    // Events taken but not yet delivered: a long burst is handed over in slices of a few
    // milliseconds, so the GUI thread keeps drawing; the end waits behind them.
    QList<QCborMap> m_queue;
    qsizetype m_next = 0;
    bool m_drainQueued = false;
    bool m_endPending = false;
    std::optional<QString> m_failurePending;
    bool m_networkFailure = false;
    bool m_decodeFailure = false;
    bool m_overflowPending = false;
    bool m_done = false;
    bool m_cancelled = false;
    bool m_readerStopped = false;
};

} // namespace orv
