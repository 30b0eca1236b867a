// Channel allocation, the device-facing render call and delivery of completion notices.
#include "platform/audio/SoundMixer.h"

#include "platform/audio/MixerCore.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

// Hands out the voices of a shared core, moves them on and reports the sounds that have played
// out. play() fills a free slot and enters a channel in the live map; render() (a device pulling)
// or advance() (a clock pushing) moves the voices; pump() collects the finished ones and raises
// their events. Voices, channel lists and volume are used under the core's mutex. The clock fields
// have no lock and belong to the game thread.
SoundMixer::SoundMixer() : core(std::make_shared<MixerCore>()) {}

SoundMixer::~SoundMixer() {
    stopAll();
}

SoundMixer& SoundMixer::shared() {
    // Never destroyed: the audio callback may still pull from it while statics are torn down.
    static SoundMixer* mixer = new SoundMixer();
    return *mixer;
}

std::shared_ptr<SoundChannel> SoundMixer::play(const std::shared_ptr<const Sound>& sound,
                                               double startMs, int loops,
                                               const SoundTransform& transform) {
    if (!sound) {
        return nullptr;
    }
    // A sound started now starts from now: the others first move on to this moment.
    keepTime();
    // Taken only after keepTime(), which reaches advance() and locks this same non-recursive
    // mutex.
    std::lock_guard<std::mutex> lock(core->mutex);
    core->collectFinishedLocked();
    int slot = -1;
    for (int i = 0; i < MixerCore::CHANNELS; ++i) {
        if (core->voices[static_cast<std::size_t>(i)].state == VoiceState::Free) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        trace("Sound channels all busy:", sound->name());
        return nullptr;
    }
    Voice& v = core->voices[static_cast<std::size_t>(slot)];
    // Wipes what the last sound left in the slot. The fresh serial then makes older channels that
    // point to this slot fail their check.
    v = Voice{};
    v.serial = core->nextSerial++;
    v.data = sound->data();
    // A raw pointer, set only while frames may still need decoding; the `holders` entry below
    // keeps the sound alive for it and for `data`.
    v.source = sound->streaming() ? sound.get() : nullptr;
    v.frames = sound->frameCount();
    // Negative, infinite and NaN offsets all start at 0.
    double start = std::isfinite(startMs) ? std::max(0.0, startMs) : 0.0;
    double startFrame = std::round(start * SAMPLE_RATE / 1000.0);
    // 1500 ms gives frame 66150. The comparison is made in doubles, because casting a value too
    // large for std::size_t would be undefined.
    v.startFrame = startFrame >= static_cast<double>(v.frames)
                       ? v.frames
                       : static_cast<std::size_t>(startFrame);
    v.cursor = v.startFrame;
    v.endless = loops == ENDLESS;
    // Zero and negative counts play once, like 1.
    v.loopsLeft = std::max(1, loops);
    float left = 0, right = 0;
    MixerCore::gainsFor(transform, left, right);
    // No ramp is asked for at the start, unlike in SoundChannel::setSoundTransform().
    core->setTargetLocked(v, left, right, 0);
    v.state = VoiceState::Playing;
    core->holders[static_cast<std::size_t>(slot)] = sound;
    auto channel = std::make_shared<SoundChannel>(core, slot, v.serial, sound, transform);
    core->live.emplace(v.serial, channel);
    return channel;
}

void SoundMixer::render(float* out, std::size_t frames) {
    if (out == nullptr || frames == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(core->mutex);
    core->renderLocked(out, frames);
}

void SoundMixer::advance(std::size_t frames) {
    if (frames == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(core->mutex);
    core->advanceLocked(frames);
}

void SoundMixer::followClock(bool on) {
    following = on;
    clockSeen = nullptr; // the count starts at the next reading
    // With `clockSeen` cleared this call only takes a new base reading and advances nothing; when
    // switched off it returns at once.
    keepTime();
}

void SoundMixer::keepTime() {
    if (!following) {
        return;
    }
    const Clock& now = clock();
    const std::int64_t ms = now.millis();
    if (&now != clockSeen || ms < lastMs) {
        // Another clock (the headless run puts in its own) or one set back: counted from here.
        clockSeen = &now;
        baseMs = ms;
        lastMs = ms;
        framesKept = 0;
        return;
    }
    lastMs = ms;
    // Counted from the base and not from the last call, so that rounding never piles up. With
    // readings 16 ms apart, 705 frames are due and then 1411, so the second call advances 706.
    const auto due = static_cast<std::uint64_t>(ms - baseMs) * SAMPLE_RATE / 1000;
    if (due > framesKept) {
        advance(static_cast<std::size_t>(due - framesKept));
        framesKept = due;
    }
}

void SoundMixer::pump() {
    keepTime();
    std::vector<std::shared_ptr<SoundChannel>> done;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        core->collectFinishedLocked();
        // Emptied under the lock but dispatched outside it, because a listener may call play() or
        // stop(), which take the same mutex.
        done.swap(core->pendingComplete);
    }
    for (auto& channel : done) {
        bool stopped = false;
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            // Read again for each channel, as a listener earlier in this batch may have stopped
            // it.
            stopped = channel->stopped;
        }
        if (!stopped) {
            channel->dispatchEvent(SoundChannel::SOUND_COMPLETE);
        }
    }
}

void SoundMixer::pumpOnFrames(EventDispatcher& frameSource) {
    // The `frames` scope is a member, which ties this listener and its captured `this` to the
    // mixer's own life.
    frameSource.addEventListener(
        Event::ENTER_FRAME, [this](Event&) { pump(); }, frames);
}

void SoundMixer::setVolume(double volume) {
    float v = std::isfinite(volume) ? static_cast<float>(std::max(0.0, volume)) : 0.0f;
    std::lock_guard<std::mutex> lock(core->mutex);
    core->masterTarget = v;
    core->masterRamp = MixerCore::GAIN_RAMP_FRAMES;
    // The step starts from the present level, not from the old target, so a change in the middle
    // of a glide makes no jump.
    core->masterStep = (v - core->master) / static_cast<float>(MixerCore::GAIN_RAMP_FRAMES);
}

double SoundMixer::volume() const {
    std::lock_guard<std::mutex> lock(core->mutex);
    // The target, so a call right after setVolume() gives the new value while the output still
    // glides.
    return core->masterTarget;
}

int SoundMixer::busyChannels() const {
    std::lock_guard<std::mutex> lock(core->mutex);
    int n = 0;
    for (const Voice& v : core->voices) {
        n += v.state != VoiceState::Free ? 1 : 0;
    }
    return n;
}

void SoundMixer::stopAll() {
    // Declared outside the locked block, so that channels whose last reference ends here are
    // destroyed once the mutex is free.
    std::vector<std::shared_ptr<SoundChannel>> released;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        for (auto& [serial, channel] : core->live) {
            channel->stopped = true;
            released.push_back(std::move(channel));
        }
        core->live.clear();
        for (auto& channel : core->pendingComplete) {
            channel->stopped = true;
            released.push_back(std::move(channel));
        }
        core->pendingComplete.clear();
        for (auto& v : core->voices) {
            v.state = VoiceState::Free;
            v.data = nullptr;
            v.source = nullptr;
        }
        for (auto& h : core->holders) {
            h.reset();
        }
    }
}

} // namespace platform
