#include "view/settings/about_app_state.h"

#include "about_app_config.h"
#include "platform/image_cache.h"

namespace orv {

namespace {
QUrl &overridden()
{
    static QUrl u;
    return u;
}
} // namespace

QString AboutAppState::makerAddress()
{
    return QStringLiteral(ORVELLA_MAKER_ADDRESS);
}

QUrl AboutAppState::contactImage()
{
    const QUrl u = overridden().isEmpty() ? QUrl(QStringLiteral(ORVELLA_CONTACT_IMAGE_URL)) : overridden();
    return ImageCache::coverSource(u.toString());
}

void AboutAppState::setContactImageUrl(const QUrl &url)
{
    overridden() = url;
}

} // namespace orv
