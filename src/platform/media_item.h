#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace orv {

// The media-session item of the playing queue. Two items are the same item when their ids are.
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
    // The form screens read: id, title, album, artist, artUri (text), duration (ms, absent
    // while unknown) and the extras' entries at the top level as well as under "extras".
    QVariantMap toVariantMap() const;
};

} // namespace orv
