#include "features/ai_chat/data/ai_answer_stream.h"

#include <QPointer>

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
    if (m_done)
        return;
    QList<QCborMap> events;
    try {
        events = m_parser.feed(piece);
    } catch (const SseDecodeError &e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    QPointer<AiAnswerStream> self(this);
    for (const QCborMap &e : std::as_const(events)) {
        emit event(e);
        if (!self || m_done)
            return;
    }
}

void AiAnswerStream::onFinished()
{
    if (m_done)
        return;
    m_done = true; // an unterminated last line is dropped
    emit ended();
}

void AiAnswerStream::fail(const QString &message)
{
    if (m_done)
        return;
    m_done = true;
    m_http.abort();
    emit failed(message);
}

} // namespace orv
