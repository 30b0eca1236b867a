// One playing sound: its position, its volume and pan, and the notice when it has played out.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MixerCore;
class Sound;

class SoundChannel : public EventDispatcher {
public:
    // Raised once after the last loop, on the game thread from SoundMixer::pump(); never after
    // stop().
    static const std::string SOUND_COMPLETE;

    SoundChannel(std::weak_ptr<MixerCore> core, int slot, std::uint64_t serial,
                 std::shared_ptr<const Sound> sound, const SoundTransform& transform);

    // Silences the channel at once (a 5 ms fade keeps it from clicking). Harmless twice.
    void stop();
    // Milliseconds into the sound; it goes back to the start offset at every loop, and stays
    // where it was once the channel has stopped or played out.
    double position() const;
    // Whether the sound still plays (neither stopped nor played out).
    bool isPlaying() const;

    const SoundTransform& soundTransform() const { return transform; }
    // Applies at once to the playing sound, gliding over 10 ms.
    void setSoundTransform(const SoundTransform& t);
    const std::shared_ptr<const Sound>& sound() const { return sound_; }

private:
    friend class SoundMixer;
    friend class MixerCore;

    std::weak_ptr<MixerCore> core;
    int slot;
    std::uint64_t serial;
    std::shared_ptr<const Sound> sound_;
    SoundTransform transform;
    // Written under the core's mutex.
    double finalPositionMs = 0;
    bool stopped = false;
    bool ended = false;
};

} // namespace platform
