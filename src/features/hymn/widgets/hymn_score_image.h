#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "platform/async/stale_result.h"

namespace orv {

// The score image of a hymn, fetched anew each time (never from or into a disk cache) and
// painted scaled to the item's size. Its implicit size is the image's own.
class HymnScoreImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit HymnScoreImage(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    Status status() const { return m_status; }
    const QImage &image() const { return m_image; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void statusChanged();

private:
    void load();
    void setStatus(Status status);

    QString m_source;
    Status m_status = Status::Null;
    QImage m_image;
    StaleGuard m_loads{this};
};

} // namespace orv
