#include "platform/images/image_cache.h"

#include "platform/images/caching_network_access_manager.h"
#include "platform/images/rounded_image_provider.h"

#include <QDir>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

namespace orv {

namespace imageCache {

QString directory()
{
    const QString dir =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
    QDir().mkpath(dir);
    return dir;
}

bool isFetchable(const QUrl &url)
{
    const QString s = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (s == QLatin1String("http") || s == QLatin1String("https"));
}

QNetworkAccessManager &networkAccessManager()
{
    static auto *nam = new CachingNetworkAccessManager; // lives for the whole run
    return *nam;
}

void prefetch(const QUrl &url)
{
    if (!isFetchable(url))
        return;
    QNetworkReply *reply = networkAccessManager().get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace imageCache

ImageCache *ImageCache::create(QQmlEngine *engine, QJSEngine *)
{
    // A rounded cover's address is asked of this object first, so the provider of those covers
    // is in this engine before any view loads one.
    if (engine && !engine->imageProvider(QLatin1String(RoundedImageProvider::name)))
        engine->addImageProvider(QLatin1String(RoundedImageProvider::name), new RoundedImageProvider);
    return new ImageCache(); // QML owns this stateless object
}

QUrl ImageCache::placeholder()
{
    return QUrl(QStringLiteral("qrc:/Orvella/src/assets/images/cover_placeholder.png"));
}

QUrl ImageCache::coverSource(const QString &url)
{
    const QUrl u(url);
    return imageCache::isFetchable(u) ? u : placeholder();
}

QUrl ImageCache::rounded(const QUrl &source, qreal radiusPx) const
{
    return RoundedImageProvider::address(source, radiusPx);
}

} // namespace orv
