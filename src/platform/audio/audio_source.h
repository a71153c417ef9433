#pragma once

#include <QUrl>
#include <QVariant>

namespace orv {

// One entry of the player's list: what to play, and the caller's tag handed back by the
// sequence feed. A caching source is resolved through the audio cache before it is opened.
struct AudioSource
{
    QUrl url;
    QVariant tag;
    bool caching = false;
};

} // namespace orv
