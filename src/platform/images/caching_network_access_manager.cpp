#include "platform/images/caching_network_access_manager.h"

#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/images/image_bounds.h"
#include "platform/images/image_cache.h"

namespace orv {

CachingNetworkAccessManager::CachingNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent)
{
    auto *cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(imageCache::directory());
    cache->setMaximumCacheSize(200LL * 1024 * 1024);
    setCache(cache);
    setTransferTimeout(20000);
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
            r.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                           stored ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferCache);
            r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        }
        r.setMaximumRedirectsAllowed(5);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, r, outgoingData);
        // An image address that sends without end must not fill the memory or the cache.
        imageCache::boundImageReply(reply);
        return reply;
    }
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("file") || scheme.isEmpty())
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // Nothing else is fetched from the network: an address that cannot be reached.
    QNetworkRequest refused(request);
    refused.setUrl(QUrl(QStringLiteral("unsupported-scheme:")));
    return QNetworkAccessManager::createRequest(op, refused, outgoingData);
}

} // namespace orv
