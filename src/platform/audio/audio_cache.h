#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QTcpServer;

namespace orv {

// Stores audio streams while they play and serves them from the file afterwards, also without
// a network. A stream is fetched once, whole, into a temporary file next to its cache file and
// renamed into place only when it arrived complete; the player reads it meanwhile through a
// relay on 127.0.0.1 that serves byte ranges of what has arrived and answers only for the
// addresses it was handed.
class AudioCache : public QObject
{
    Q_OBJECT
public:
    // `directory` empty: the audio cache folder.
    explicit AudioCache(QString directory = {}, QObject *parent = nullptr);
    ~AudioCache() override;

    // The address the player opens for `remote`: the cache file when the stream is complete,
    // else the relay address. Only http and https are cached; other addresses come back empty.
    QUrl resolve(const QUrl &remote);
    // The cache file of an address (present or not).
    QString cacheFilePath(const QUrl &remote) const;
    bool isCached(const QUrl &remote) const;
    // Ends every transfer and empties the cache folder; the files go on a worker thread and the
    // task ends when they are gone. Until then nothing new is cached (streams play uncached).
    QCoro::Task<> clear();
    QString directory() const { return m_dir; }
    quint16 relayPort() const;

    static QString keyFor(const QUrl &remote);

private:
    // Ends every relay connection a player holds open.
    void dropClients();
    // Ends every transfer and removes its temporary file.
    void dropTransfers();
    struct Transfer;
    struct Client;
    void onConnection();
    void onClientData(Client *client);
    void startServing(Client *client, const QString &key);
    void sendHead(Client *client);
    void pump(Client *client);
    void dropClient(Client *client);
    Transfer *transferFor(const QString &key);
    void onTransferData(Transfer *t);
    void onTransferFinished(Transfer *t);
    void failTransfer(Transfer *t);
    void finalizeIfIdle(Transfer *t);
    bool ensureServer();

    QString m_dir;
    QTcpServer *m_server = nullptr;
    QHash<QString, QUrl> m_known;
    QHash<QString, Transfer *> m_transfers;
    QList<Client *> m_clients;
    int m_clearing = 0; // clears whose files are still being removed
};

} // namespace orv
