#pragma once

#include <QString>

namespace orv {

// The configuration handed to the media session once. Without a native session here nothing
// reads it beyond keeping it.
struct AudioServiceConfig
{
    bool androidResumeOnClick = true;
    QString androidNotificationChannelId;
    QString androidNotificationChannelName;
    QString androidNotificationIcon;
    bool androidShowNotificationBadge = false;
    bool androidNotificationClickStartsActivity = true;
    bool androidNotificationOngoing = false;
    bool androidStopForegroundOnPause = false;
    int fastForwardIntervalS = 10;
    int rewindIntervalS = 10;
    bool preloadArtwork = false;
};

} // namespace orv
