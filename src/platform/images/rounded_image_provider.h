#pragma once

#include <QQuickAsyncImageProvider>
#include <QUrl>

namespace orv {

// Covers cut to fill a box and clipped to rounded corners, made on the thread pool at the size the
// view asks for, so a view shows them with a plain Image: no painting on the GUI thread, and one
// pixmap in the engine's cache for all the rows that show the same cover at the same size.
//
// An id is "<corner radius in pixels of the asked size>/<the source address, base64url>". Network
// addresses are fetched through the image disk cache; qrc and file addresses are read directly.
class RoundedImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *name = "rounded";
    static QUrl address(const QUrl &source, qreal radiusPx);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

// The picture cut to fill size (its middle at the scale that covers it) and clipped to a
// rounded rectangle with that corner radius, antialiased, with transparent corners.
QImage roundedCover(const QImage &picture, QSize size, qreal radius);

} // namespace orv
