/*
 * Turns an id such as "outlined/book" into a picture: the part before the slash picks the icon
 * font, and the rest is text that the font's ligatures join into one glyph. requestImage() settles
 * family and size, and draw() does the painting.
 */
#include "app/icon_image_provider.h"

#include <QQmlEngine>

#include <QFont>
#include <algorithm>
#include <QPainter>

#include "app/app_theme.h"

namespace orv {

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void IconImageProvider::installInto(QQmlEngine *engine)
{
    // The engine takes ownership of the provider, so each engine gets its own.
    if (engine && !engine->imageProvider(QStringLiteral("icon")))
        engine->addImageProvider(QStringLiteral("icon"), new IconImageProvider);
}

QImage IconImageProvider::draw(const QString &family, const QString &name, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoFontMerging); // a name the font lacks draws nothing, not letters
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, pixels, pixels), Qt::AlignCenter, name);
    return image;
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // "<variant>/<name>"; the name is a ligature of the font, nothing else is drawn.
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // An id without a slash is all name, and any variant other than "outlined" gets the filled
    // font.
    const QString variant = slash < 0 ? QString() : id.left(slash);
    const QString name = slash < 0 ? id : id.mid(slash + 1);
    const AppTheme &theme = AppTheme::instance();
    const QString family = variant == QLatin1String("outlined") ? theme.outlinedIconFontFamily()
                                                                : theme.iconFontFamily();
    // The image is square, by the larger side asked for: 0 x 48 gives 48, an unset size gives 24,
    // and 2000 is held to 512.
    const int edge = std::max(requestedSize.width(), requestedSize.height());
    const int pixels = std::clamp(edge > 0 ? edge : 24, 1, 512);
    const QImage image = draw(family, name, pixels);
    if (size)
        *size = image.size();
    return image;
}

} // namespace orv
