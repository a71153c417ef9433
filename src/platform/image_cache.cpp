/*
 * Loads images over http and https through a disk cache and gives the interface either a usable
 * cover address or a placeholder. Each network manager sets its limits when built, and
 * createRequest then picks the cache rule for each request. The shared manager used by prefetch
 * and those made by the factory store in the same directory, so an image fetched through one can
 * be found by another.
 */
#include "platform/image_cache.h"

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
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                            .filePath(QStringLiteral("images"));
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
    // Made on first use, so it belongs to the first caller's thread, and later callers must use
    // that same thread.
    static auto *nam = new CachingNetworkAccessManager; // lives for the whole run
    return *nam;
}

void prefetch(const QUrl &url)
{
    if (!isFetchable(url))
        return;
    QNetworkReply *reply = networkAccessManager().get(QNetworkRequest(url));
    // Nobody reads the reply: the body goes to the disk cache as it arrives. finished also comes
    // after an error, so the reply is freed either way.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace imageCache

CachingNetworkAccessManager::CachingNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    auto *cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(imageCache::directory());
    // 200 * 1024 * 1024 is 209715200 bytes; past that the cache drops older entries.
    cache->setMaximumCacheSize(200LL * 1024 * 1024);
    setCache(cache);
    // In milliseconds: a transfer is aborted after 20 seconds without any data moving, however
    // long it takes in total.
    setTransferTimeout(20000);
    // Follows redirects from http to https but not from https to http.
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QNetworkReply *CachingNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QNetworkRequest r(request);
        if (op == GetOperation) {
            // Covers do not change under the same address: a stored copy is good enough, fresh
            // or not (hosts rarely say how long a cover keeps, and offline it is all there is).
            const bool stored = cache() && cache()->metaData(r.url()).isValid();
            // AlwaysCache never goes to the network and fails without a stored entry, hence the
            // metadata check first. PreferCache falls back to the network.
            r.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                           stored ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferCache);
            r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        }
        r.setMaximumRedirectsAllowed(5);
        return QNetworkAccessManager::createRequest(op, r, outgoingData);
    }
    // Local files, resources and addresses without a scheme pass unchanged, with no cache or
    // redirect settings.
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("file") || scheme.isEmpty())
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // Nothing else is fetched from the network: an address that cannot be reached.
    QNetworkRequest refused(request);
    // No handler exists for this scheme, so the caller still gets a reply object, one that ends in
    // an error through the usual signals.
    refused.setUrl(QUrl(QStringLiteral("unsupported-scheme:")));
    return QNetworkAccessManager::createRequest(op, refused, outgoingData);
}

QNetworkAccessManager *ImageCacheNamFactory::create(QObject *parent)
{
    return new CachingNetworkAccessManager(parent);
}

ImageCache *ImageCache::create(QQmlEngine *, QJSEngine *)
{
    return new ImageCache(); // QML owns this stateless object
}

QUrl ImageCache::placeholder()
{
    return QUrl(QStringLiteral("qrc:/Orvella/src/assets/images/cover_placeholder.png"));
}

QUrl ImageCache::coverSource(const QString &url)
{
    const QUrl u(url);
    // An empty or malformed address also ends up as the placeholder.
    return imageCache::isFetchable(u) ? u : placeholder();
}

} // namespace orv
