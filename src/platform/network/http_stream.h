#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace orv {

// One request whose reply is handed over as it arrives: the status first, then the body in the
// pieces the network gives, then its end or its failure. Any method (DELETE with a body too),
// custom headers, only http and https, at most 5 redirects, and an inactivity time-out: no
// byte for idleTimeoutMs fails the request. abort() may be called at any time, also from a
// handler of one of its signals; no signal follows it. The request is made on the given access
// manager (the GUI thread's by default), which must live in the stream's own thread.
class HttpStream : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QByteArray method = "GET";
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool sendBody = false;
        int idleTimeoutMs = 20000;
    };

    struct Result
    {
        int status = 0;
        QByteArray body;
    };

    explicit HttpStream(Call call, QObject *parent = nullptr, QNetworkAccessManager *manager = nullptr);
    ~HttpStream() override;

    // Sends the request; a refused address fails on the next turn of the event loop.
    void start();
    void abort();
    bool isRunning() const { return m_running; }
    int status() const { return m_status; }

    // The whole reply of a call, whatever its status. Throws HttpError on a refused address,
    // a connection failure, a time-out or a body cut short.
    static QCoro::Task<Result> fetch(Call call);

signals:
    // Once, before any piece of the body.
    void statusReceived(int status);
    void dataReceived(const QByteArray &piece);
    void finished();
    void failed(const QString &message, int status);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void onIdle();
    void fail(const QString &message);
    void release();

    Call m_call;
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idle;
    int m_status = 0;
    bool m_running = false;
    bool m_statusSent = false;
    qint64 m_received = 0;
};

} // namespace orv
