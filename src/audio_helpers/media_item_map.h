#pragma once

#include <QVariantMap>

#include "platform/media_session/media_item.h"

namespace orv {

// The media item and the text-keyed playback item map, both ways: the one place that knows
// which item keys the media item's fields are, so the media session below stays free of them.

// The audio item built from a playback item map: the known keys only, every value as text
// (whole reals as integers), an art address only when it reads as one.
MediaItem mediaItemFromMap(const QVariantMap &item);

// The form screens read: id, title, album, artist, artUri (text), duration (ms, absent while
// unknown) and the extras' entries at the top level as well as under "extras".
QVariantMap mediaItemToMap(const MediaItem &item);

} // namespace orv
