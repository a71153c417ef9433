#pragma once

// The media-session side of playback in one include: the published values, the item, the
// playback state, the base handler, the session and the position feed.
#include "platform/media_session/audio_service.h"
#include "platform/media_session/audio_service_config.h"
#include "platform/media_session/base_audio_handler.h"
#include "platform/media_session/media_item.h"
#include "platform/media_session/playback_state.h"
#include "platform/media_session/position_feed.h"
#include "platform/media_session/published_value.h"
#include "platform/media_session/subscription.h"
