#pragma once

// The media-session side of playback in one include: the published values, the item, the
// playback state, the base handler, the session and the position feed.
#include "platform/audio_service.h"
#include "platform/audio_service_config.h"
#include "platform/base_audio_handler.h"
#include "platform/media_item.h"
#include "platform/playback_state.h"
#include "platform/position_feed.h"
#include "platform/published_value.h"
#include "platform/subscription.h"
