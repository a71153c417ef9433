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
    Q_PROPERTY(QUrl contactImage READ contactImage CONSTANT)
public:
    explicit AboutAppState(QObject *parent = nullptr) : QObject(parent) {}

    static QString makerAddress();
    // The image address when it is http or https, else the application icon.
    static QUrl contactImage();
    // Another image address for the pages created after this call (tests point it at their
    // own service); an empty one restores the build's.
    static void setContactImageUrl(const QUrl &url);
};

} // namespace orv
