/*
 * Brings the events parsed in the stream thread to listeners in this object's thread. A reader
 * made here does the network work; the two halves speak through queued signals and share the
 * mutex-guarded handover. Each ready() runs take(), which empties the handover into m_queue;
 * drain() then emits the events in order, and finish() sends the closing signal once none is left.
 */
#include "features/ai_chat/data/ai_answer_stream.h"

#include "features/ai_chat/data/ai_answer_reader.h"
#include "platform/network/stream_thread.h"

#include <QElapsedTimer>
#include <QPointer>

namespace orv {

AiAnswerStream::AiAnswerStream(HttpStream::Call call, qint64 maxBytes, QObject *parent)
    : QObject(parent), m_handover(std::make_shared<AiAnswerHandover>())
{
    // Made without a parent, because Qt does not move an object that has one to another thread; it
    // deletes itself in its own stop().
    auto *reader = new AiAnswerReader(std::move(call), m_handover, maxBytes);
    connect(this, &AiAnswerStream::startReading, reader, &AiAnswerReader::start, Qt::QueuedConnection);
    connect(this, &AiAnswerStream::stopReading, reader, &AiAnswerReader::stop, Qt::QueuedConnection);
    connect(reader, &AiAnswerReader::ready, this, &AiAnswerStream::take, Qt::QueuedConnection);
    reader->moveToThread(http::streamThread());
}

AiAnswerStream::~AiAnswerStream()
{
    detach();
    stopReader();
}

void AiAnswerStream::start()
{
    if (!m_done && !m_cancelled)
        emit startReading(QPrivateSignal());
}

void AiAnswerStream::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_done = true;
    // Listeners first: whatever the stop still stirs up reaches nobody.
    detach();
    stopReader();
    deleteLater();
}

void AiAnswerStream::setPaced(bool paced)
{
    QMutexLocker lock(&m_handover->mutex);
    m_handover->paced = paced;
}

void AiAnswerStream::detach()
{
    disconnect(this, &AiAnswerStream::eventReceived, nullptr, nullptr);
    disconnect(this, &AiAnswerStream::failed, nullptr, nullptr);
    disconnect(this, &AiAnswerStream::overflowed, nullptr, nullptr);
    disconnect(this, &AiAnswerStream::ended, nullptr, nullptr);
}

void AiAnswerStream::stopReader()
{
    // cancel() and the destructor that follows it both come here, and the reader must be told only
    // once.
    if (m_readerStopped)
        return;
    m_readerStopped = true;
    // Queued: the reader stops and goes in its own thread (or went with it already).
    emit stopReading(QPrivateSignal());
}

void AiAnswerStream::take()
{
    if (m_done)
        return;
    {
        QMutexLocker lock(&m_handover->mutex);
        // Cleared under the same lock that takes the events: while it is set, the reader adds
        // events without announcing them, so a late clear could strand some.
        m_handover->posted = false;
        if (m_next >= m_queue.size()) {
            m_queue = std::exchange(m_handover->events, {});
            m_next = 0;
        } else {
            // With 3 of 10 events delivered and 5 new ones, the queue grows to 15 and goes on at
            // index 3.
            m_queue.append(std::exchange(m_handover->events, {}));
        }
        if (m_handover->failure) {
            m_failurePending = m_handover->failure;
            m_networkFailure = m_handover->networkFailure;
            m_decodeFailure = m_handover->undecodable;
            m_overflowPending = m_handover->overflow;
        }
        m_endPending = m_handover->ended;
    }
    drain();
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
    while (m_next < m_queue.size()) {
        // Checked between events, so a slice can pass 4 ms by the time of one handler; the rest
        // waits for the next turn of the event loop.
        if (slice.nsecsElapsed() > kSliceNs) {
            queueDrain();
            return;
        }
        const QCborMap e = m_queue.at(m_next++);
        emit eventReceived(e);
        // A handler may have deleted this object or called cancel(); self is tested first, since
        // m_done is gone with the object.
        if (!self || m_done)
            return;
    }
    m_queue.clear();
    m_next = 0;
    finish();
}

void AiAnswerStream::finish()
{
    if (m_done || m_next < m_queue.size())
        return;
    if (m_failurePending) {
        const QString message = *m_failurePending;
        // Set before the signal, so a handler sees isDone() as true; no member is touched after
        // the emit.
        m_done = true;
        if (m_overflowPending)
            emit overflowed(message);
        else
            emit failed(message);
    } else if (m_endPending) {
        m_done = true;
        emit ended();
    }
}

} // namespace orv
