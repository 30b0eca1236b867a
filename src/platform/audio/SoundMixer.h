// Our own mixer: 32 channels summed into 44,100 Hz stereo floats, pulled by the audio device's
// callback or rendered offline. Completion notices wait in a queue until the frame loop calls
// pump(), so listeners always run on the game thread.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class Clock;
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
    // Moves every channel on by `frames` as render() would, writing and decoding nothing:
    // sounds reach their ends, loops restart at their offsets, stopped channels free.
    void advance(std::size_t frames);

    // With no device to pull it (a headless run, a machine without sound) the mixer keeps the
    // time itself: every play() and pump() first advances it by the time platform::clock() has
    // moved since, so sounds end, channels free and completions come as in a window. Off by
    // default; SdlAudioOutput turns it on when it opens no device. A change of clock starts
    // the count afresh.
    void followClock(bool on);
    bool followsClock() const { return following; }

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
    // Game thread: advances by what the clock has moved since the last call.
    void keepTime();

    std::shared_ptr<MixerCore> core;
    ListenerScope frames;
    bool following = false;
    // The clock that the time is kept by, its reading the frames count from, the frames
    // advanced since and its last reading.
    const Clock* clockSeen = nullptr;
    std::int64_t baseMs = 0;
    std::int64_t lastMs = 0;
    std::uint64_t framesKept = 0;
};

} // namespace platform
