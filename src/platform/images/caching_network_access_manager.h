#pragma once

#include <QNetworkAccessManager>

namespace orv {

// A manager whose fetches go through the disk cache, preferring a cached copy.
class CachingNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit CachingNetworkAccessManager(QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

} // namespace orv
