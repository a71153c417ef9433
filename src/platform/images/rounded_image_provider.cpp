#include "platform/images/rounded_image_provider.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include "platform/images/image_bounds.h"
#include "platform/images/image_cache.h"

namespace orv {

QImage roundedCover(const QImage &picture, QSize size, qreal radius)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const qreal scale = std::max(qreal(size.width()) / picture.width(), qreal(size.height()) / picture.height());
    const qreal sw = size.width() / scale, sh = size.height() / scale;
    const QRectF from((picture.width() - sw) / 2, (picture.height() - sh) / 2, sw, sh);
    const qreal r = std::min({radius, size.width() / 2.0, size.height() / 2.0});

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // A clip path would cut the edge without antialiasing; filling the rounded shape with the
    // picture as its brush gives the soft edge.
    const QImage cut = picture.copy(from.toAlignedRect()).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(cut));
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), r, r);
    return out;
}

namespace {

// What a response and the work done for it share: the work may end after the view has dropped
// the response, and then it must not touch it.
struct Shared
{
    QMutex mutex;
    QQuickImageResponse *response = nullptr;
};

class RoundedResponse : public QQuickImageResponse
{
public:
    RoundedResponse() : m_shared(std::make_shared<Shared>()) { m_shared->response = this; }
    ~RoundedResponse() override
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->response = nullptr;
    }

    std::shared_ptr<Shared> shared() const { return m_shared; }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    // Called from the worker with the shared mutex held, so the response cannot go meanwhile.
    void finish(QImage image, QString error)
    {
        m_image = std::move(image);
        m_error = std::move(error);
        emit finished();
    }

private:
    std::shared_ptr<Shared> m_shared;
    QImage m_image;
    QString m_error;
};

void deliver(const std::shared_ptr<Shared> &shared, QImage image, QString error)
{
    QMutexLocker lock(&shared->mutex);
    if (auto *r = static_cast<RoundedResponse *>(shared->response))
        r->finish(std::move(image), std::move(error));
}

// Decodes, cuts and rounds on the thread pool; bytes empty means the file at path.
void makeOnPool(std::shared_ptr<Shared> shared, QByteArray bytes, QString path, QSize size, qreal radius)
{
    (void)QtConcurrent::run([shared = std::move(shared), bytes = std::move(bytes), path, size, radius]() mutable {
        // Decoded no larger than the box it fills, and refused when it declares an enormous picture.
        const QSize fill = size.isValid() && !size.isEmpty() ? size : QSize();
        QImage picture;
        if (path.isEmpty()) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            picture = imageCache::readBoundedImage(reader, fill);
        } else {
            QImageReader reader(path);
            picture = imageCache::readBoundedImage(reader, fill);
        }
        if (picture.isNull()) {
            deliver(shared, {}, QStringLiteral("the image could not be read"));
            return;
        }
        const QSize at = size.isValid() && !size.isEmpty() ? size : picture.size();
        deliver(shared, roundedCover(picture, at, radius), {});
    });
}

} // namespace

QUrl RoundedImageProvider::address(const QUrl &source, qreal radiusPx)
{
    if (source.isEmpty())
        return {};
    const QByteArray encoded =
        source.toEncoded().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QLatin1String(name), QString::number(radiusPx, 'f', 2), QString::fromLatin1(encoded)));
}

QQuickImageResponse *RoundedImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new RoundedResponse;
    std::shared_ptr<Shared> shared = response->shared();
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const qreal radius = slash > 0 ? id.left(slash).toDouble() : 0;
    const QUrl source =
        QUrl::fromEncoded(QByteArray::fromBase64(id.mid(slash + 1).toLatin1(), QByteArray::Base64UrlEncoding));

    // Started from the response's own thread once it is back there: by then the view listens
    // to its end, which work on the pool could otherwise report before that.
    QMetaObject::invokeMethod(
        response,
        [shared, source, requestedSize, radius] {
        if (imageCache::isFetchable(source)) {
            // The process manager belongs to the GUI thread; only the fetch is started there, the
            // decoding is done on the pool.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [shared, source, requestedSize, radius] {
                QNetworkReply *reply = imageCache::networkAccessManager().get(QNetworkRequest(source));
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, shared, requestedSize, radius] {
                    reply->deleteLater();
                    if (reply->error() != QNetworkReply::NoError) {
                        deliver(shared, {}, reply->errorString());
                        return;
                    }
                    makeOnPool(shared, reply->readAll(), {}, requestedSize, radius);
                });
                },
                Qt::QueuedConnection);
        } else if (source.scheme() == QLatin1String("qrc")) {
            makeOnPool(shared, {}, QLatin1Char(':') + source.path(), requestedSize, radius);
        } else if (source.isLocalFile()) {
            makeOnPool(shared, {}, source.toLocalFile(), requestedSize, radius);
        } else {
            deliver(shared, {}, QStringLiteral("not an address images are read from"));
        }
        },
        Qt::QueuedConnection);
    return response;
}

} // namespace orv
