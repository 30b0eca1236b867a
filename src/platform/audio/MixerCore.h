// The state that the audio thread and the game thread share, behind one mutex. Only SoundMixer
// and SoundChannel use it; the audio thread touches nothing but `voices` and the master gain.
#pragma once

#include "platform/audio/SoundTransform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

class Sound;
class SoundChannel;

enum class VoiceState { Free, Playing, Finished, Releasing };

// One of the mixer's fixed channels. Gains glide to their targets so that a volume change
// (the music fades step every 200 ms) never makes a step in the waveform.
struct Voice {
    VoiceState state = VoiceState::Free;
    std::uint64_t serial = 0;
    const float* data = nullptr;
    // Set while the sound still decodes as it plays; `frames` then follows its length.
    const Sound* source = nullptr;
    std::size_t frames = 0;
    std::size_t startFrame = 0;
    std::size_t cursor = 0;
    int loopsLeft = 1;
    bool endless = false;
    float gainL = 0, gainR = 0;
    float targetL = 0, targetR = 0;
    float stepL = 0, stepR = 0;
    int rampLeft = 0;
};

class MixerCore {
public:
    static constexpr int CHANNELS = 32;
    // 10 ms glide for volume and pan changes; 5 ms fade when a channel is stopped.
    static constexpr int GAIN_RAMP_FRAMES = 441;
    static constexpr int STOP_FADE_FRAMES = 220;

    static void gainsFor(const SoundTransform& t, float& left, float& right);
    void setTargetLocked(Voice& v, float left, float right, int rampFrames);
    void renderLocked(float* out, std::size_t frames);
    // Moves every voice and the master gain on by `frames` exactly as renderLocked would, but
    // writes nothing and decodes nothing: what a run without a device needs to keep time.
    void advanceLocked(std::size_t frames);
    // Frees the slots of sounds that played out and queues their channels for completion.
    void collectFinishedLocked();
    // Stops the voice of `serial` if it still sounds; returns its position in frames.
    bool stopLocked(int slot, std::uint64_t serial, std::size_t& cursor);

    mutable std::mutex mutex;
    std::array<Voice, CHANNELS> voices;
    // Keeps each slot's samples alive while the audio thread may read them (game thread only).
    std::array<std::shared_ptr<const Sound>, CHANNELS> holders;
    std::unordered_map<std::uint64_t, std::shared_ptr<SoundChannel>> live;
    std::vector<std::shared_ptr<SoundChannel>> pendingComplete;
    std::uint64_t nextSerial = 1;

    float master = 1, masterTarget = 1, masterStep = 0;
    int masterRamp = 0;
};

} // namespace platform
