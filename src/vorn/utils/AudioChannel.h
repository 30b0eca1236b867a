// One playing sound of the audio manager: the platform channel and the entry it plays.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <memory>

namespace platform {
class SoundChannel;
}

namespace vorn::utils {

struct AudioEntry;

struct AudioChannel {
    AudioChannel(std::shared_ptr<platform::SoundChannel> channel, std::shared_ptr<AudioEntry> entry)
        : channelRef(std::move(channel)), audioEntryRef(std::move(entry)) {}

    std::shared_ptr<platform::SoundChannel> channelRef;
    std::shared_ptr<AudioEntry> audioEntryRef;
    // The manager's completion listener on the channel (0 once removed).
    platform::ListenerId completionListener = 0;
};

} // namespace vorn::utils
