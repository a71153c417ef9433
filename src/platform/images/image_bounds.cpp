/*
 * Guards image loading twice: a download is aborted by its byte count, and a decode is refused or
 * shrunk by the dimensions the image header declares.
 */
#include "platform/images/image_bounds.h"

#include <QImageReader>
#include <QNetworkReply>

#include <algorithm>
#include <cmath>

namespace orv::imageCache {

void boundImageReply(QNetworkReply *reply, qint64 maxBytes)
{
    auto over = [reply, maxBytes](qint64 received) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // Checking that the reply still runs keeps a late signal from aborting a finished one.
        if ((received > maxBytes || (announced.isValid() && announced.toLongLong() > maxBytes)) && reply->isRunning())
            reply->abort();
    };
    // Passing 0 leaves just the announced length to judge, before the body arrives.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [over] { over(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [over](qint64 received, qint64) { over(received); });
}

QImage readBoundedImage(QImageReader &reader, QSize fill)
{
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (declared.isEmpty() || qint64(declared.width()) * declared.height() > kMaxImagePixels)
            return {};
        if (fill.isValid() && !fill.isEmpty()) {
            // The larger ratio covers both sides: 4000x2000 for a 500x500 fill gives max(0.125,
            // 0.25), so it decodes at 1000x500.
            const qreal scale =
                std::max(qreal(fill.width()) / declared.width(), qreal(fill.height()) / declared.height());
            if (scale < 1)
                reader.setScaledSize(QSize(std::max(1, int(std::ceil(declared.width() * scale))),
                                           std::max(1, int(std::ceil(declared.height() * scale)))));
        }
    }
    // A format that does not tell its size before decoding is held to QImageReader's own
    // allocation limit while it decodes.
    return reader.read();
}

} // namespace orv::imageCache
