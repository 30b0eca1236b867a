// Our own mixer: 32 channels summed into 44,100 Hz stereo floats, pulled by the audio device's
// callback or rendered offline. Completion notices wait in a queue until the frame loop calls
// pump(), so listeners always run on the game thread.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <cstddef>
#include <memory>

namespace platform {

class MixerCore;
class Sound;
class SoundChannel;

class SoundMixer {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int MAX_CHANNELS = 32;
    static constexpr int ENDLESS = 2147483647;

    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // The mixer the game plays through and the audio device pulls from.
    static SoundMixer& shared();

    // nullptr when all channels are busy (or no sound is given). A start offset at or past the
    // end of the sound plays nothing and completes at once.
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<const Sound>& sound,
                                       double startMs = 0, int loops = 0,
                                       const SoundTransform& transform = {});

    // Adds nothing: writes `frames` stereo frames (2 × frames floats), clipped to [-1, 1].
    // Safe to call from the audio thread while the game thread plays and stops sounds.
    void render(float* out, std::size_t frames);

    // Game thread, once a frame: raises "soundComplete" on the channels that played out.
    void pump();
    // Calls pump() on every "enterFrame" of `frameSource` (the stage) for as long as this
    // mixer lives.
    void pumpOnFrames(EventDispatcher& frameSource);

    // Global output volume (the mute sets 0); glides over 10 ms.
    void setVolume(double volume);
    double volume() const;

    // Channels that sound or wait for pump() to report them.
    int busyChannels() const;
    // Stops every channel without completion notices.
    void stopAll();

private:
    std::shared_ptr<MixerCore> core;
    ListenerScope frames;
};

} // namespace platform
