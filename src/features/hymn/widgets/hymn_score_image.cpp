#include "features/hymn/widgets/hymn_score_image.h"

#include <QPainter>
#include <QPointer>

#include "platform/http_client.h"
#include "platform/notify.h"
#include "platform/off_thread.h"
#include "platform/run_detached.h"

namespace orv {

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
    const quint64 ticket = ++m_ticket;
    m_image = {};
    setImplicitSize(0, 0);
    update();
    if (m_source.isEmpty()) {
        setStatus(Status::Null);
        return;
    }
    setStatus(Status::Loading);
    QPointer<HymnScoreImage> self(this);
    runDetached("load a hymn score", [self, ticket, url = QUrl(m_source)]() -> QCoro::Task<> {
        QImage image;
        try {
            // http::get refuses anything but http and https; its manager keeps no disk cache.
            auto fetched = http::get(url, http::kJsonTimeoutMs);
            QByteArray bytes = co_await fetched;
            auto decoded = offThread([bytes = std::move(bytes)] { return QImage::fromData(bytes); });
            image = co_await decoded;
        } catch (const std::exception &) {
            image = {};
        }
        if (!self || self->m_ticket != ticket)
            co_return;
        if (image.isNull()) {
            self->setStatus(Status::Error);
            co_return;
        }
        self->m_image = std::move(image);
        self->setImplicitSize(self->m_image.width(), self->m_image.height());
        self->update();
        self->setStatus(Status::Ready);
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
