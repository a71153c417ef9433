// A question to the agent service answered by a body the input gives, through the real chat
// state machine: the answer is read in the stream thread over a real connection to a service on
// 127.0.0.1 that writes the body in pieces of the size the input says and then closes the
// connection cleanly or breaks it off. The user may stop the answer, start a new chat, ask
// again or leave the page after a number of pieces. Whatever comes, the answer always ends:
// within a few seconds nothing reads as streaming any more, the state says idle, and no answer
// text outgrows its bound.
//
// Input: [piece size] [action] [pieces before the action] [ending] body...
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/pref_keys.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "platform/files/preferences.h"

namespace {

struct Round
{
    QByteArray body;
    qsizetype pieceBytes = 1;
    bool breakOff = false;
    int written = 0; // pieces written so far
    bool closed = false; // the connection is done with
};

// The service: answers the session list with an empty one, and every question with the body.
class Service : public QObject
{
public:
    Service()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            abort();
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                accept(s);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    Round round;
    int open = 0;

private:
    void accept(QTcpSocket *s)
    {
        ++open;
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            --open;
            s->deleteLater();
        });
        auto request = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, request] {
            *request += s->readAll();
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0 || request->isEmpty())
                return;
            const qsizetype length = request->indexOf("Content-Length:") >= 0
                                         ? request->mid(request->indexOf("Content-Length:") + 15, 12)
                                               .trimmed()
                                               .split('\r')
                                               .first()
                                               .toLongLong()
                                         : 0;
            if (request->size() < end + 4 + length)
                return;
            const QByteArray head = *request;
            request->clear();
            disconnect(s, &QTcpSocket::readyRead, this, nullptr);
            if (head.startsWith("GET ")) {
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                         "Connection: close\r\n\r\n{\"data\":[]}");
                s->disconnectFromHost();
                return;
            }
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
            writeNext(s);
        });
    }

    void writeNext(QTcpSocket *s)
    {
        QPointer<QTcpSocket> socket(s);
        const qsizetype at = qsizetype(round.written) * round.pieceBytes;
        if (at >= round.body.size()) {
            round.closed = true;
            if (round.breakOff)
                s->abort();
            else
                s->disconnectFromHost();
            return;
        }
        s->write(round.body.mid(at, round.pieceBytes));
        ++round.written;
        QTimer::singleShot(0, s, [this, socket] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                writeNext(socket);
        });
    }

    QTcpServer m_server;
};

Service *g_service = nullptr;

template <typename Pred>
bool waitFor(Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

bool settled(orv::ChatBloc &bloc)
{
    if (bloc.isStreaming() || bloc.currentAiMessageId() || !bloc.chatController()->streamingMessageId().isEmpty())
        return false;
    for (const orv::ChatMessage &m : bloc.chatController()->messages()) {
        if (m.isStreaming())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    g_service = new Service;
    orv::Preferences &p = orv::Preferences::instance();
    p.setString(orv::PrefKey::aiBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(g_service->port()));
    p.setString(orv::PrefKey::agentId, QStringLiteral("A1"));
    p.setString(orv::PrefKey::aiChatUserId, QStringLiteral("fuzz-user"));
    orv::AiApiService::init();
    orv::AiApiService::setStreamIdleTimeoutMs(3000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    Round &round = g_service->round;
    round = Round{};
    round.pieceBytes = 1 + data[0] % 64;
    const int action = data[1] % 6; // none, stop, leave, new chat, ask again, none
    const int actionAt = data[2] % 32;
    round.breakOff = data[3] & 1;
    round.body = QByteArray(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    auto bloc = std::make_unique<orv::ChatBloc>();
    bloc->sendMessage(QStringLiteral("question"));
    if (action != 0 && action != 5) {
        waitFor([&] { return round.written >= actionAt || round.closed; }, 5000);
        switch (action) {
        case 1: bloc->cancelGeneration(); break;
        case 2:
            bloc->close();
            bloc.reset();
            break;
        case 3: bloc->newChat(); break;
        case 4:
            // The second question gets the rest of the same body.
            bloc->sendMessage(QStringLiteral("again"));
            break;
        }
    }
    if (bloc) {
        if (!waitFor([&] { return settled(*bloc); }, 8000))
            abort(); // an answer that never ends
        for (const orv::ChatMessage &m : bloc->chatController()->messages()) {
            if (m.text.size() > orv::ChatBloc::kMaxAnswerChars + 64)
                abort();
        }
    }
    // The connections and the session-list reloads die down before the next round.
    bloc.reset();
    waitFor([] { return g_service->open == 0; }, 5000);
    QCoreApplication::processEvents();
    return 0;
}
