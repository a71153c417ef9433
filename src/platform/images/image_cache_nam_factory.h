#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace orv {

// Installed on the QML engine: every view's network loads share the image disk cache.
class ImageCacheNamFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

} // namespace orv
