#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The fixed values of the about page: the maker's web address and the address of the contact
// QR image (both set when the application is built).
class AboutAppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString makerAddress READ makerAddress CONSTANT)
    Q_PROPERTY(QUrl contactImage READ contactImage NOTIFY contactImageChanged)
    Q_PROPERTY(bool contactLoading READ contactLoading NOTIFY contactLoadingChanged)
public:
    // Starts fetching the image into the image disk cache unless it is there already.
    explicit AboutAppState(QObject *parent = nullptr);

    static QString makerAddress();
    // The image's address once it is in the disk cache (the view then loads it from there);
    // empty while it is fetched and when it can't be had, so the view shows its stand-in.
    QUrl contactImage() const { return m_image; }
    bool contactLoading() const { return m_loading; }
    // The build's address (or the one a test set).
    static QUrl contactImageUrl();
    // Another image address for the pages created after this call (tests point it at their
    // own service); an empty one restores the build's.
    static void setContactImageUrl(const QUrl &url);

signals:
    void contactImageChanged();
    void contactLoadingChanged();

private:
    QUrl m_image;
    bool m_loading = false;
};

} // namespace orv
