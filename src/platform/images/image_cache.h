#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace orv {

// Network images (covers) come from a disk cache under the cache folder once fetched, so they
// show offline and are fetched once. Only http and https addresses are fetched.
namespace imageCache {
QString directory();
bool isFetchable(const QUrl &url);
// The process manager for fetches outside the views (the media session's current cover).
QNetworkAccessManager &networkAccessManager();
// Starts fetching an image into the cache; nobody waits for it.
void prefetch(const QUrl &url);
} // namespace imageCache

// For views: the address a cover image is loaded from (the placeholder for anything that is not
// an http or https address).
class ImageCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl placeholder READ placeholder CONSTANT)
public:
    static ImageCache *create(QQmlEngine *, QJSEngine *);
    static QUrl placeholder();
    Q_INVOKABLE static QUrl coverSource(const QString &url);
    // The picture at source cut to fill the Image that shows it (its sourceSize) and clipped to
    // that corner radius in the asked pixels; made off the GUI thread.
    // Not static, so that using it makes the engine create this singleton, which installs the
    // provider.
    Q_INVOKABLE QUrl rounded(const QUrl &source, qreal radiusPx) const;

private:
    // Made by create() only: with a public default constructor the engine would use that instead.
    ImageCache() = default;
};

} // namespace orv
