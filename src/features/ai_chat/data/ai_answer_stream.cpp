#include "features/ai_chat/data/ai_answer_stream.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace orv {

AiAnswerStream::AiAnswerStream(HttpStream::Call call, QObject *parent)
    : QObject(parent), m_http(std::move(call))
{
    connect(&m_http, &HttpStream::statusReceived, this, &AiAnswerStream::onStatus);
    connect(&m_http, &HttpStream::dataReceived, this, &AiAnswerStream::onData);
    connect(&m_http, &HttpStream::finished, this, &AiAnswerStream::onFinished);
    connect(&m_http, &HttpStream::failed, this, [this](const QString &message, int) { fail(message); });
}

AiAnswerStream::~AiAnswerStream()
{
    disconnect(this, nullptr, nullptr, nullptr);
    m_http.abort();
}

void AiAnswerStream::start()
{
    if (!m_done && !m_cancelled)
        m_http.start();
}

void AiAnswerStream::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_done = true;
    // Listeners first: whatever the abort still stirs up reaches nobody.
    disconnect(this, nullptr, nullptr, nullptr);
    m_http.abort();
    deleteLater();
}

void AiAnswerStream::onStatus(int status)
{
    if (status != 200) {
        // The body of a refused question is not read.
        fail(QStringLiteral("请求失败: %1").arg(status));
    }
}

void AiAnswerStream::onData(const QByteArray &piece)
{
    if (m_done || m_endPending || m_failurePending)
        return;
    m_raw += piece;
    // Never parsed right here: the network hands over every piece that arrived meanwhile in
    // one turn of the event loop, and parsing each as it came ran those slices back to back
    // with no frame in between. One queued slice at a time leaves room for the frames.
    queueDrain();
}

void AiAnswerStream::queueDrain()
{
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(this, &AiAnswerStream::drain, Qt::QueuedConnection);
}

void AiAnswerStream::drain()
{
    m_drainQueued = false;
    if (m_done)
        return;
    constexpr qint64 kSliceNs = 4'000'000;
    QElapsedTimer slice;
    slice.start();
    QPointer<AiAnswerStream> self(this);
    constexpr qsizetype kParseBytes = 4096;
    while (m_next < m_queue.size() || (m_rawNext < m_raw.size() && !m_failurePending)) {
        if (slice.nsecsElapsed() > kSliceNs) {
            queueDrain();
            return;
        }
        if (m_next >= m_queue.size()) {
            // Parsed events are all handed over: parse the next slice of bytes.
            m_queue.clear();
            m_next = 0;
            const qsizetype n = std::min(kParseBytes, m_raw.size() - m_rawNext);
            try {
                m_queue = m_parser.feed(m_raw.mid(m_rawNext, n));
            } catch (const SseDecodeError &e) {
                m_http.abort();
                m_failurePending = QString::fromUtf8(e.what());
            }
            m_rawNext += n;
            if (m_rawNext >= m_raw.size()) {
                m_raw.clear();
                m_rawNext = 0;
            }
            continue;
        }
        const QCborMap e = m_queue.at(m_next++);
        emit event(e);
        if (!self || m_done)
            return;
    }
    m_queue.clear();
    m_next = 0;
    finish();
}

void AiAnswerStream::finish()
{
    if (m_done || m_next < m_queue.size() || (m_rawNext < m_raw.size() && !m_failurePending))
        return;
    if (m_failurePending) {
        const QString message = *m_failurePending;
        m_done = true;
        m_http.abort();
        emit failed(message);
    } else if (m_endPending) {
        m_done = true; // an unterminated last line is dropped
        emit ended();
    }
}

void AiAnswerStream::onFinished()
{
    if (m_done || m_failurePending)
        return;
    m_endPending = true;
    finish();
}

void AiAnswerStream::fail(const QString &message)
{
    if (m_done || m_failurePending)
        return;
    m_http.abort();
    m_failurePending = message;
    finish();
}

} // namespace orv
