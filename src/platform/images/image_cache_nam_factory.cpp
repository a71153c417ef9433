/*
 * Gives the QML engine a new disk-caching manager per call, under the given parent.
 */
#include "platform/images/image_cache_nam_factory.h"

#include "platform/images/caching_network_access_manager.h"

namespace orv {

QNetworkAccessManager *ImageCacheNamFactory::create(QObject *parent)
{
    return new CachingNetworkAccessManager(parent);
}

} // namespace orv
