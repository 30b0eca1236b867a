// Channel operations go through the mixer's shared state; a channel that outlives its mixer
// simply stops answering.
#include "platform/audio/SoundChannel.h"

#include "platform/audio/MixerCore.h"

namespace platform {

// A channel is a handle to one mixer voice, found by slot and checked by serial, because slots are
// reused for later sounds. position(), isPlaying() and setSoundTransform() lock the weak pointer
// to the core, then its mutex, and use the voice only while the serial still matches. stop() hands
// slot and serial to the core, keeps the position reached and takes the channel out of the live
// map.
const std::string SoundChannel::SOUND_COMPLETE = "soundComplete";

SoundChannel::SoundChannel(std::weak_ptr<MixerCore> core, int slot, std::uint64_t serial,
                           std::shared_ptr<const Sound> sound, const SoundTransform& transform)
    : core(std::move(core)), slot(slot), serial(serial), sound_(std::move(sound)),
      transform(transform) {}

void SoundChannel::stop() {
    auto c = core.lock();
    if (!c) {
        stopped = true;
        return;
    }
    std::shared_ptr<SoundChannel> keep; // released after the lock, never inside it
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (stopped) {
            return;
        }
        stopped = true;
        std::size_t cursor = 0;
        // The cursor counts frames, so 66150 of them give 1500 ms.
        if (c->stopLocked(slot, serial, cursor)) {
            finalPositionMs = static_cast<double>(cursor) * 1000.0 / 44100.0;
        }
        auto it = c->live.find(serial);
        if (it != c->live.end()) {
            keep = std::move(it->second);
            c->live.erase(it);
        }
    }
}

double SoundChannel::position() const {
    auto c = core.lock();
    if (!c) {
        return finalPositionMs;
    }
    std::lock_guard<std::mutex> lock(c->mutex);
    const Voice& v = c->voices[static_cast<std::size_t>(slot)];
    // A Finished voice still answers from its cursor as long as `ended` is unset. A different
    // serial means that the slot now plays another sound.
    if (!stopped && !ended && v.serial == serial &&
        (v.state == VoiceState::Playing || v.state == VoiceState::Finished)) {
        return static_cast<double>(v.cursor) * 1000.0 / 44100.0;
    }
    return finalPositionMs;
}

bool SoundChannel::isPlaying() const {
    auto c = core.lock();
    if (!c) {
        return false;
    }
    std::lock_guard<std::mutex> lock(c->mutex);
    const Voice& v = c->voices[static_cast<std::size_t>(slot)];
    return !stopped && !ended && v.serial == serial && v.state == VoiceState::Playing;
}

void SoundChannel::setSoundTransform(const SoundTransform& t) {
    transform = t;
    auto c = core.lock();
    if (!c) {
        return;
    }
    std::lock_guard<std::mutex> lock(c->mutex);
    Voice& v = c->voices[static_cast<std::size_t>(slot)];
    // The new transform is kept in any case, but the gains of a slot that has gone to another
    // sound must stay as they are.
    if (stopped || v.serial != serial || v.state != VoiceState::Playing) {
        return;
    }
    float left = 0, right = 0;
    MixerCore::gainsFor(t, left, right);
    c->setTargetLocked(v, left, right, MixerCore::GAIN_RAMP_FRAMES);
}

} // namespace platform
