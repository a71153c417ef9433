#pragma once

#include <functional>

#include "platform/media_session/audio_service_config.h"
#include "platform/media_session/base_audio_handler.h"

namespace orv {

// The media session itself: builds the handler once, keeps the configuration and watches what
// the handler publishes. Without a native session nothing is shown anywhere; the one effect is
// that the cover of each newly current item is fetched into the image cache (web addresses
// only), so it shows at once and offline.
class AudioService
{
public:
    template <typename H>
    static H *init(std::function<H *()> builder, const AudioServiceConfig &config)
    {
        s_config = config;
        H *handler = builder();
        s_handler = handler;
        watch(handler);
        return handler;
    }
    // Starts watching a handler's published values, for as long as the handler lives.
    static void watch(BaseAudioHandler *handler);
    static BaseAudioHandler *handler() { return s_handler; }
    static const AudioServiceConfig &config() { return s_config; }

private:
    static inline BaseAudioHandler *s_handler = nullptr;
    static inline AudioServiceConfig s_config;
};

} // namespace orv
