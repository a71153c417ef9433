#pragma once

#include <QQuickImageProvider>

namespace orv {

// The icon fonts' glyphs as images, for the controls that take an icon image and tint it
// themselves (a button's icon beside its text): "image://icon/filled/download",
// "image://icon/outlined/book". The glyph is drawn black on transparent, as large as asked.
class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QImage draw(const QString &family, const QString &name, int pixels);
    // Puts the provider into `engine` unless it is there: every engine that shows the theme's
    // controls needs it, the application's and any a test or tool builds.
    static void installInto(QQmlEngine *engine);
};

} // namespace orv
