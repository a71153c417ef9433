#include "features/hymn/widgets/hymn_score_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "platform/images/image_bounds.h"
#include "platform/network/http_client.h"
#include "platform/views/notify.h"
#include "platform/async/off_thread.h"
#include "platform/async/run_detached.h"
#include "platform/async/stale_result.h"

namespace orv {

namespace {
// The score's picture, decoded off the GUI thread; a null image when the bytes are no picture,
// or one past the bounds of an image download or of its decoded size.
QCoro::Task<QImage> fetchScore(QUrl url)
{
    // http::get refuses anything but http and https; its manager keeps no disk cache.
    auto fetched = http::get(url, http::kJsonTimeoutMs, imageCache::kMaxImageBytes);
    QByteArray bytes = co_await fetched;
    auto decoded = offThread([bytes = std::move(bytes)]() mutable {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        return imageCache::readBoundedImage(reader);
    });
    co_return co_await decoded;
}
} // namespace

HymnScoreImage::HymnScoreImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void HymnScoreImage::setSource(const QString &source)
{
    if (orv::assignNotify(this, m_source, source, &HymnScoreImage::sourceChanged))
        load();
}

void HymnScoreImage::setStatus(Status status)
{
    orv::assignNotify(this, m_status, status, &HymnScoreImage::statusChanged);
}

void HymnScoreImage::load()
{
    const Ticket ticket = m_loads.next();
    m_image = {};
    setImplicitSize(0, 0);
    update();
    if (m_source.isEmpty()) {
        setStatus(Status::Null);
        return;
    }
    setStatus(Status::Loading);
    runDetached("load a hymn score", [this, ticket, url = QUrl(m_source)]() -> QCoro::Task<> {
        auto fetching = ticket.run(fetchScore(url));
        StaleResult<QImage> fetched = co_await fetching;
        if (!fetched)
            co_return;
        // A score that did not come shows as one that does not decode.
        QImage image = fetched->ok() ? std::move(fetched->value()) : QImage();
        if (image.isNull()) {
            setStatus(Status::Error);
            co_return;
        }
        m_image = std::move(image);
        setImplicitSize(m_image.width(), m_image.height());
        update();
        setStatus(Status::Ready);
    });
}

void HymnScoreImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}

} // namespace orv
