#include "platform/media_session/audio_service.h"

#include "platform/images/image_cache.h"

namespace orv {

namespace {

// What the session does with the handler's values: fetch the cover of each item that becomes
// current. A current item published again (its duration became known) is not new.
class SessionWatch : public QObject
{
public:
    explicit SessionWatch(BaseAudioHandler *handler) : QObject(handler)
    {
        m_item = handler->mediaItem.subscribe([this](const std::optional<MediaItem> &item) { onItem(item); });
    }

private:
    void onItem(const std::optional<MediaItem> &item)
    {
        if (!item) {
            m_lastId.reset();
            return;
        }
        if (m_lastId == item->id && m_lastArt == item->artUri)
            return;
        m_lastId = item->id;
        m_lastArt = item->artUri;
        if (item->artUri && !item->artUri->isLocalFile())
            imageCache::prefetch(*item->artUri); // http(s) only; anything else is passed over
    }

    Subscription m_item;
    std::optional<QString> m_lastId;
    std::optional<QUrl> m_lastArt;
};

} // namespace

void AudioService::watch(BaseAudioHandler *handler)
{
    if (handler)
        new SessionWatch(handler);
}

} // namespace orv
