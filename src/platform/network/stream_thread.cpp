/*
 * Runs a single thread, started on demand, whose event loop serves an access manager and an owner
 * object that live on its stack and are reached there through thread-local pointers.
 */
#include "platform/network/stream_thread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>

namespace orv::http {

namespace {

thread_local QNetworkAccessManager *t_manager = nullptr;
thread_local QObject *t_owner = nullptr;

class StreamThread : public QThread
{
protected:
    void run() override
    {
        QNetworkAccessManager manager;
        {
            // Declared after the manager, so what it owns still finds the manager (and aborts
            // its replies) when it goes.
            QObject owner;
            t_manager = &manager;
            t_owner = &owner;
            // Work queued to this thread runs from here, when both pointers are set.
            exec();
            // t_manager stays set while the owner goes, so destructors of adopted objects can
            // still use streamManager().
            t_owner = nullptr;
        }
        t_manager = nullptr;
    }
};

QThread *s_thread = nullptr;

void stopStreamThread()
{
    if (!s_thread)
        return;
    s_thread->quit();
    // A QThread must have finished before it is deleted.
    s_thread->wait();
    delete s_thread;
    s_thread = nullptr;
}

} // namespace

QThread *streamThread()
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    // No lock needed, as only the GUI thread may call this.
    if (!s_thread) {
        s_thread = new StreamThread;
        s_thread->setObjectName(QStringLiteral("http streams"));
        s_thread->start();
        qAddPostRoutine(stopStreamThread);
    }
    return s_thread;
}

QNetworkAccessManager &streamManager()
{
    Q_ASSERT(t_manager);
    return *t_manager;
}

void adoptIntoStreamThread(QObject *object)
{
    Q_ASSERT(t_owner && object->thread() == QThread::currentThread());
    object->setParent(t_owner);
}

} // namespace orv::http
