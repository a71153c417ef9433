#pragma once

#include <QCborMap>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "features/ai_chat/data/sse_parser.h"
#include "platform/views/frame_pace.h"
#include "platform/network/http_stream.h"

namespace orv {

// What the reader has parsed and the stream not yet taken, shared by the two threads.
struct AiAnswerHandover
{
    QMutex mutex;
    QList<QCborMap> events;
    std::optional<QString> failure;
    // The failure is one of the network (its message is the network layer's own).
    bool networkFailure = false;
    // The failure is the answer outgrowing a bound (shown to the user), not the transport's.
    bool overflow = false;
    // The failure is a body that is not UTF-8 text (its message is for the log, in English).
    bool undecodable = false;
    bool ended = false;
    // A delivery is on its way to the stream: what arrives meanwhile goes with it.
    bool posted = false;
    // At most one delivery a frame; until then one as soon as the last was taken.
    bool paced = false;
};

// The reading half of an AiAnswerStream, living in the stream thread: it makes the request,
// parses the body there and hands the events over through the shared handover, announcing a
// delivery with ready(). Made on the GUI thread and moved; start() and stop() arrive queued.
class AiAnswerReader : public QObject
{
    Q_OBJECT
public:
    // maxBytes bounds the whole body, whatever it carries.
    AiAnswerReader(HttpStream::Call call, std::shared_ptr<AiAnswerHandover> handover, qint64 maxBytes);
    ~AiAnswerReader() override;

    void start();
    // Stops reading and deletes the reader; nothing more is handed over.
    void stop();

signals:
    void ready();

private:
    void onStatus(int status);
    void onData(const QByteArray &piece);
    void onFinished();
    // What failed: the answer itself, the network (its message is the network layer's own), or
    // the answer outgrowing a bound (shown to the user).
    enum class Failure { Answer, Network, Overflow, Undecodable };
    void fail(const QString &message, Failure kind = Failure::Answer);
    // Announces a delivery now when the pace allows it (or for the end), else at the next frame.
    void handOver(bool now);

    HttpStream::Call m_call;
    std::shared_ptr<AiAnswerHandover> m_handover;
    std::unique_ptr<HttpStream> m_http;
    SseParser m_parser;
    qint64 m_maxBytes;
    qint64 m_received = 0;
    std::unique_ptr<FramePace> m_pace;
    bool m_done = false;
};

} // namespace orv
