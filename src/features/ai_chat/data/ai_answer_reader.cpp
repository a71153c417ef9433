#include "features/ai_chat/data/ai_answer_reader.h"

#include "platform/network/stream_thread.h"


namespace orv {

AiAnswerReader::AiAnswerReader(HttpStream::Call call, std::shared_ptr<AiAnswerHandover> handover, qint64 maxBytes)
    : m_call(std::move(call)), m_handover(std::move(handover)), m_maxBytes(maxBytes)
{}

AiAnswerReader::~AiAnswerReader() = default;

void AiAnswerReader::start()
{
    if (m_done || m_http)
        return;
    // Deleted with the thread if the stream never says stop (the application ends first).
    http::adoptIntoStreamThread(this);
    // Made here, so its timer lives in the stream thread with the reader.
    m_pace = std::make_unique<FramePace>([this] { handOver(false); });
    m_http = std::make_unique<HttpStream>(m_call, nullptr, &http::streamManager());
    connect(m_http.get(), &HttpStream::statusReceived, this, &AiAnswerReader::onStatus);
    connect(m_http.get(), &HttpStream::dataReceived, this, &AiAnswerReader::onData);
    connect(m_http.get(), &HttpStream::finished, this, &AiAnswerReader::onFinished);
    connect(m_http.get(), &HttpStream::failed, this,
            [this](const QString &message, int) { fail(message, Failure::Network); });
    m_http->start();
}

void AiAnswerReader::stop()
{
    m_done = true;
    if (m_http)
        m_http->abort();
    deleteLater();
}

void AiAnswerReader::onStatus(int status)
{
    // The body of a refused question is not read.
    if (status != 200)
        fail(QStringLiteral("请求失败: %1").arg(status));
}

void AiAnswerReader::onData(const QByteArray &piece)
{
    if (m_done)
        return;
    // Comments and events that add nothing pass every other bound; what the body may take in
    // all ends an answer that streams them without end.
    m_received += piece.size();
    if (m_received > m_maxBytes) {
        fail(QStringLiteral("the answer took more than %1 bytes").arg(m_maxBytes), Failure::Overflow);
        return;
    }
    QList<QCborMap> events;
    try {
        events = m_parser.feed(piece);
    } catch (const SseLineTooLong &e) {
        fail(QString::fromUtf8(e.what()), Failure::Overflow);
        return;
    } catch (const SseDecodeError &e) {
        if (!e.before.isEmpty()) {
            QMutexLocker lock(&m_handover->mutex);
            m_handover->events.append(e.before);
        }
        fail(QString::fromUtf8(e.what()), Failure::Undecodable);
        return;
    }
    if (events.isEmpty())
        return;
    {
        QMutexLocker lock(&m_handover->mutex);
        m_handover->events.append(std::move(events));
    }
    handOver(false);
}

void AiAnswerReader::onFinished()
{
    if (m_done)
        return;
    m_done = true; // an unterminated last line is dropped
    {
        QMutexLocker lock(&m_handover->mutex);
        m_handover->ended = true;
    }
    handOver(true);
}

void AiAnswerReader::fail(const QString &message, Failure kind)
{
    if (m_done)
        return;
    m_done = true;
    m_http->abort();
    {
        QMutexLocker lock(&m_handover->mutex);
        m_handover->failure = message;
        m_handover->networkFailure = kind == Failure::Network;
        m_handover->overflow = kind == Failure::Overflow;
        m_handover->undecodable = kind == Failure::Undecodable;
    }
    handOver(true);
}

void AiAnswerReader::handOver(bool now)
{
    {
        QMutexLocker lock(&m_handover->mutex);
        if (m_handover->posted)
            return; // the delivery on its way takes this too
        if (m_handover->events.isEmpty() && !m_handover->ended && !m_handover->failure)
            return;
        if (!now && m_handover->paced && !m_pace->due()) {
            m_pace->waitForFrame();
            return;
        }
        m_handover->posted = true;
    }
    m_pace->delivered();
    emit ready();
}

} // namespace orv
