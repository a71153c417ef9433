#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace orv::test {

// A small HTTP/1.1 service on 127.0.0.1 (a free port) standing in for the catalog service and
// the static hosts: operations chosen by the query key "s", files with Range support, custom
// routes, and faults to inject. Every request is recorded.
class FakeService : public QObject
{
    Q_OBJECT
public:
    enum class Fault { None, Status500, InvalidJson, CutBody, Stall, NotFound, Unavailable /* 503 */ };

    struct Request
    {
        QString method;
        QString target; // path and query as sent
        QString path; // decoded path
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // lower-case names
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        // Sends no Content-Length: the body ends when the connection closes.
        bool withoutLength = false;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // "http://127.0.0.1:PORT"
    QUrl baseUrl() const;
    quint16 port() const { return m_port; }
    // Listens on the given port instead of a free one (closes the current listener).
    bool listenOn(quint16 port);

    // Answers {"data": data} to any method on /?s=<s>.
    void setOperation(const QString &s, const QJsonValue &data);
    void setOperationRaw(const QString &s, const QByteArray &body, int status = 200);
    // A handler for an operation (e.g. a POST whose answer depends on its body).
    void setOperationHandler(const QString &s, Handler handler);
    void removeOperation(const QString &s);

    // Served at baseUrl + path, with Range (206 + Content-Range) and HEAD.
    QUrl addFile(const QString &path, const QByteArray &bytes,
                 const QByteArray &contentType = "application/octet-stream");
    void removeFile(const QString &path);
    // Any method on an exact path.
    QUrl setRoute(const QString &path, Handler handler);
    // Every request whose path starts with the prefix is handed over with its socket, which
    // the handler answers as it likes (a streamed reply) and closes.
    using SocketHandler = std::function<void(QTcpSocket *, const Request &)>;
    void setSocketPrefix(const QString &prefix, SocketHandler handler);

    // Keyed by the operation name or the file/route path; Fault::None clears it.
    void setFault(const QString &operationOrPath, Fault f);
    void clearFaults();
    // Answers that operation or path only after ms milliseconds (a slow service).
    void setDelay(const QString &operationOrPath, int ms);

    // "GET /?s=Hymns.Hymns.List", "GET /files/a.wav", ...
    QStringList requests() const;
    QList<Request> requestDetails() const { return m_log; }
    void clearRequests();

    // Closes the listener and every open connection (stalled ones too).
    void stop();
    // Listens again, on the same port when it is still free.
    bool restart();

signals:
    void requestReceived(const QString &line);

private:
    struct File
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const Request &req);
    void respond(QTcpSocket *socket, const Request &req);
    void send(QTcpSocket *socket, const Request &req, int status, const QByteArray &contentType, const QByteArray &body,
              const QList<QPair<QByteArray, QByteArray>> &extra = {}, bool cut = false, bool withoutLength = false);

    QTcpServer m_server;
    quint16 m_port = 0;
    QHash<QString, Handler> m_operations;
    QHash<QString, File> m_files;
    QHash<QString, Handler> m_routes;
    QHash<QString, SocketHandler> m_socketPrefixes;
    QHash<QString, Fault> m_faults;
    QHash<QString, int> m_delays;
    QList<Request> m_log;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
};

} // namespace orv::test
