#include "view/settings/about_app_state.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "about_app_config.h"
#include "platform/images/image_cache.h"
#include "platform/views/notify.h"
#include "platform/async/stale_result.h"

namespace orv {

namespace {
QUrl &overridden()
{
    static QUrl u;
    return u;
}
} // namespace

AboutAppState::AboutAppState(QObject *parent) : QObject(parent)
{
    const QUrl url = contactImageUrl();
    if (!imageCache::isFetchable(url))
        return;
    QNetworkAccessManager &nam = imageCache::networkAccessManager();
    if (nam.cache() && nam.cache()->metaData(url).isValid()) {
        m_image = url;
        return;
    }
    // Fetched here rather than by the view, so a missing network is the stand-in and not an
    // image error.
    m_loading = true;
    QNetworkReply *reply = nam.get(QNetworkRequest(url));
    // The reply is its own context: it is let go even when the page is gone first.
    connect(reply, &QNetworkReply::finished, reply, [alive = Ticket::whileAlive(this), this, reply, url] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
        if (!alive)
            return;
        if (ok)
            assignNotify(this, m_image, url, &AboutAppState::contactImageChanged);
        assignNotify(this, m_loading, false, &AboutAppState::contactLoadingChanged);
    });
}

QString AboutAppState::makerAddress()
{
    return QStringLiteral(ORVELLA_MAKER_ADDRESS);
}

QUrl AboutAppState::contactImageUrl()
{
    return overridden().isEmpty() ? QUrl(QStringLiteral(ORVELLA_CONTACT_IMAGE_URL)) : overridden();
}

void AboutAppState::setContactImageUrl(const QUrl &url)
{
    overridden() = url;
}

} // namespace orv
