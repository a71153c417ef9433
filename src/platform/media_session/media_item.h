#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace orv {

// The media-session item of the playing queue. Two items are the same item when their ids are.
// What the extras hold, and the map form screens read, belong to the layer above.
struct MediaItem
{
    QString id;
    QString title;
    QString album;
    QString artist;
    std::optional<QUrl> artUri;
    std::optional<qint64> durationUs;
    QVariantMap extras;

    bool sameItem(const MediaItem &other) const { return id == other.id; }
    // One entry of the extras as text (empty when absent).
    QString extra(const QString &key) const { return extras.value(key).toString(); }
    MediaItem withDuration(std::optional<qint64> d) const
    {
        MediaItem copy = *this;
        copy.durationUs = d;
        return copy;
    }
};

} // namespace orv
