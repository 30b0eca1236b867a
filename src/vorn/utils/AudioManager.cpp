// The sound table, the players, the cross-fade machine on its 200 ms tick, and the two mutes.
#include "vorn/utils/AudioManager.h"

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/clips/ClipEventRegistry.h"
#include "platform/random/Random.h"
#include "platform/time/TimerEvent.h"
#include "platform/trace/Trace.h"

#include <algorithm>

namespace vorn::utils {

// Plays registered sounds and moves music between three places: current, fadingOut and
// waitingMusic. Every start goes through start, which decodes on demand, picks the volume and
// tracks the channel in active; stopMusic and onComplete take it out again. musicFadeTo only
// arranges a cross-fade when music is current: onFadeTick then lowers the old track and, at the
// threshold, calls startFadingIn for the waiting one. The fade level lives in the entry, not the
// channel, so channels of one entry share it.
const std::string AudioManager::AUDIO_EFFECT = "audio effect";
const std::string AudioManager::AUDIO_MUSIC = "audio music";
const std::string AudioManager::AUDIO_SOURCE_LIBRARY = "audio source library";
const std::string AudioManager::AUDIO_SOURCE_EXTERNAL = "audio source external";
const std::string AudioManager::FADE_IDLE = "idle";
const std::string AudioManager::FADE_IN = "in";

AudioEntry::AudioEntry(std::string id, std::string type, std::string asset, std::string fileName,
                       double volume)
    : id(std::move(id)), type(std::move(type)), asset(std::move(asset)),
      fileName(std::move(fileName)), volume(volume) {
    // The parameters share the members' names and have been moved from, so the tests must read
    // through this. An asset class wins over a file name; with neither, assetSource stays empty
    // and start returns nullptr.
    if (!this->asset.empty()) {
        assetSource = AudioManager::AUDIO_SOURCE_LIBRARY;
    } else if (!this->fileName.empty()) {
        assetSource = AudioManager::AUDIO_SOURCE_EXTERNAL;
    }
}

AudioManager::AudioManager(RandomSource randomSource) : random(std::move(randomSource)) {
    if (!random) {
        random = [] { return platform::random().cosmeticUniform(); };
    }
    fadeTimer.addEventListener(
        platform::TimerEvent::TIMER, [this](platform::Event&) { onFadeTick(); }, scope);
    fadeTimer.start();
    // The handler captures this, so dispose has to clear it before the manager goes away.
    platform::ClipEventRegistry::setSoundHandler([this](const std::string& id) { play(id); });
}

AudioManager::~AudioManager() {
    dispose();
}

void AudioManager::dispose() {
    if (disposed) {
        return;
    }
    // Set before anything is stopped, so that start refuses new sounds from here on.
    disposed = true;
    fadeTimer.stop();
    platform::ClipEventRegistry::setSoundHandler(nullptr);
    // A copy, because stopMusic erases from active and would upset a loop running over it.
    const auto channels = active;
    for (const auto& channel : channels) {
        stopMusic(channel);
    }
    current.reset();
    fadingOut.reset();
    waitingMusic.reset();
    scope.reset();
}

// --- the table ------------------------------------------------------------------------------

void AudioManager::addAudioItem(const std::string& id, const std::string& type,
                                const std::string& asset, double volume) {
    items.push_back(std::make_shared<AudioEntry>(id, type, asset, "", volume));
}

void AudioManager::addExternalAudioItem(const std::string& id, const std::string& type,
                                        const std::string& fileName, double volume) {
    items.push_back(std::make_shared<AudioEntry>(id, type, "", fileName, volume));
}

void AudioManager::removeAudioItem(const std::string& id) {
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e->id == id; });
    // If the id was registered twice, the later entry is the one look-ups find from now on.
    if (it != items.end()) {
        items.erase(it);
    }
}

std::shared_ptr<AudioEntry> AudioManager::entry(const std::string& id) const {
    for (const auto& e : items) {
        if (e->id == id) {
            return e;
        }
    }
    return nullptr;
}

void AudioManager::createGroup(const std::string& groupId) {
    groupTable[groupId].clear();
}

void AudioManager::addItemToGroup(const std::string& groupId, const std::string& soundId) {
    auto it = groupTable.find(groupId);
    if (it != groupTable.end()) {
        it->second.push_back(soundId);
    }
}

void AudioManager::removeGroup(const std::string& groupId) {
    groupTable.erase(groupId);
}

// --- playing --------------------------------------------------------------------------------

int AudioManager::startOffsetOf(const platform::Sound& sound) {
    std::vector<float> head;
    const std::size_t frames = sound.extract(head, OFFSET_SEARCH_FRAMES);
    // Every silent frame of the first tenth counts, wherever it lies.
    std::size_t silent = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // Samples come as left and right pairs, and a frame counts only when both are exactly
        // zero.
        if (head[2 * i] == 0.0f && head[2 * i + 1] == 0.0f) {
            ++silent;
        }
    }
    // 2205 silent frames give 50 ms; the whole searched stretch gives at most 100. Fractions of a
    // millisecond are cut off.
    return static_cast<int>(static_cast<double>(silent) / SAMPLE_RATE * 1000.0);
}

std::shared_ptr<AudioChannel> AudioManager::play(const std::string& id, int loopCount, double pan) {
    return start(id, loopCount, pan, std::nullopt);
}

std::shared_ptr<AudioChannel> AudioManager::start(const std::string& id, int loopCount, double pan,
                                                  std::optional<double> volume) {
    auto audioEntry = entry(id);
    if (!audioEntry || disposed) {
        return nullptr;
    }
    // Muted effects are not started at all, whereas muted music is started at volume 0 further
    // down, so playMusic still gets a channel to track.
    if (effectsMute && audioEntry->type == AUDIO_EFFECT) {
        return nullptr;
    }
    double offsetMs = 0;
    const bool external = audioEntry->assetSource == AUDIO_SOURCE_EXTERNAL;
    if (!audioEntry->instance) {
        if (audioEntry->assetSource == AUDIO_SOURCE_LIBRARY) {
            audioEntry->instance = platform::Sound::fromAsset(audioEntry->asset);
        } else if (external) {
            audioEntry->instance = platform::Sound::fromFile(audioEntry->fileName);
            if (audioEntry->instance) {
                // Measured only when the file has just been decoded; library sounds start at 0.
                offsetMs = startOffsetOf(*audioEntry->instance);
            }
        }
        if (!audioEntry->instance) {
            return nullptr;
        }
    }
    platform::SoundTransform transform;
    if (audioEntry->type == AUDIO_MUSIC && musicMute) {
        transform = {0.0, 0.0};
    } else {
        // startFadingIn passes 0 here, so the track is silent until the first tick raises it.
        transform = {volume.value_or(audioEntry->volume), pan};
    }
    auto soundChannel = audioEntry->instance->play(offsetMs, loopCount, transform);
    if (!soundChannel) {
        if (external) {
            // Held only while it plays: a later start reads the file again, offset and all.
            audioEntry->instance.reset();
        }
        return nullptr;
    }
    if (audioEntry->type == AUDIO_MUSIC) {
        // The run's log then tells which music each screen started.
        platform::trace("Music started:", id);
    }
    auto channel = std::make_shared<AudioChannel>(soundChannel, audioEntry);
    // The listener is stored on the platform channel, which this object owns; capturing a strong
    // pointer would make the two keep each other alive.
    std::weak_ptr<AudioChannel> weak = channel;
    channel->completionListener = soundChannel->addEventListener(
        platform::SoundChannel::SOUND_COMPLETE,
        [this, weak](platform::Event&) { onComplete(weak); }, scope);
    active.push_back(channel);
    return channel;
}

void AudioManager::triggerGroup(const std::string& groupId, double pan) {
    auto it = groupTable.find(groupId);
    if (it == groupTable.end() || it->second.empty()) {
        return;
    }
    const auto& members = it->second;
    // With 3 members a draw of 0.7 gives 2.1, hence index 2; a draw of 1 gives 3, which the next
    // step brings back to 2.
    auto index = static_cast<std::size_t>(random() * static_cast<double>(members.size()));
    // A source that gives 1 (or more) must not read past the end.
    index = std::min(index, members.size() - 1);
    const std::string id = members[index];
    play(id, 0, pan);
}

std::shared_ptr<AudioChannel> AudioManager::playMusic(const std::string& id, int loopCount) {
    if (current) {
        auto old = std::move(current);
        stopMusic(old);
    }
    auto channel = play(id, loopCount);
    // A failed start leaves no current music, and musicLength keeps its earlier value.
    current = channel;
    if (channel) {
        musicLength = channel->channelRef->sound()->length();
    }
    return channel;
}

void AudioManager::startFadingIn(const std::string& id) {
    // Cleared before the start, so an id that cannot be played is not tried again on each tick.
    waitingMusic.reset();
    auto channel = start(id, ENDLESS, 0, 0.0);
    if (!channel) {
        state = FADE_IDLE;
        return;
    }
    channel->audioEntryRef->fadeLevel = 0;
    current = channel;
    state = FADE_IN;
}

void AudioManager::musicFadeTo(const std::string& id, double threshold, double fadeRate) {
    // While muted only the id is remembered; threshold and rate are dropped, and unmuting starts
    // the track through playMusic without a fade.
    if (musicMute) {
        suspendedMusic = id;
        return;
    }
    fadeThreshold = threshold;
    rate = fadeRate;
    if (current) {
        // Already playing or already waiting: only the new threshold and rate take effect.
        if (current->audioEntryRef->id == id || waitingMusic == id) {
            return;
        }
        waitingMusic = id;
        // There is room for one fading track, so an older one is cut off at once.
        if (fadingOut) {
            auto old = std::move(fadingOut);
            stopMusic(old);
        }
        fadingOut = std::move(current);
        // Ends a fade-in that may still be running. The level stays in the entry, so a track that
        // had reached 0.4 fades out from 0.4 instead of jumping to full volume.
        state = FADE_IDLE;
        return;
    }
    // With no current music there is nothing to wait for, so the new track starts right away,
    // whatever the threshold.
    startFadingIn(id);
}

void AudioManager::musicFadeOut(double fadeRate) {
    if (!current) {
        return;
    }
    rate = fadeRate;
    if (fadingOut) {
        auto old = std::move(fadingOut);
        stopMusic(old);
    }
    fadingOut = std::move(current);
    state = FADE_IDLE;
}

void AudioManager::forget(const std::shared_ptr<AudioChannel>& channel) {
    auto it = std::find(active.begin(), active.end(), channel);
    if (it != active.end()) {
        active.erase(it);
    }
}

void AudioManager::stopMusic(const std::shared_ptr<AudioChannel>& channel) {
    if (!channel) {
        return;
    }
    // current and fadingOut are not touched here, so the methods that stop one of them move it out
    // or reset it themselves.
    channel->channelRef->stop();
    if (channel->completionListener != 0) {
        channel->channelRef->removeEventListener(channel->completionListener);
        channel->completionListener = 0;
    }
    // The entry outlives the channel; a level left low would make a later fade-out of the same
    // sound begin from there.
    channel->audioEntryRef->fadeLevel = 1;
    forget(channel);
    if (channel->audioEntryRef->assetSource == AUDIO_SOURCE_EXTERNAL) {
        channel->audioEntryRef->instance.reset();
    }
}

void AudioManager::onComplete(const std::weak_ptr<AudioChannel>& weak) {
    auto channel = weak.lock();
    if (!channel) {
        return;
    }
    if (channel->completionListener != 0) {
        channel->channelRef->removeEventListener(channel->completionListener);
        channel->completionListener = 0;
    }
    auto it = std::find(active.begin(), active.end(), channel);
    // A channel that stopMusic already forgot ends here, before it could drop samples that a later
    // start of the same file has decoded.
    if (it == active.end()) {
        return;
    }
    if (channel->audioEntryRef->assetSource == AUDIO_SOURCE_EXTERNAL) {
        channel->audioEntryRef->instance.reset();
    }
    active.erase(it);
}

void AudioManager::onFadeTick() {
    // The fade-in is handled before the fade-out, so a track started further down gets its first
    // raise on the next tick. At a rate of 0.25 it is at full level after four ticks, 800 ms.
    if (state == FADE_IN && current) {
        AudioEntry& e = *current->audioEntryRef;
        e.fadeLevel += rate;
        if (e.fadeLevel >= 1) {
            e.fadeLevel = 1;
            state = FADE_IDLE;
        }
        current->channelRef->setSoundTransform({musicMute ? 0.0 : e.fadeLevel * e.volume, 0.0});
    }
    if (!fadingOut) {
        return;
    }
    // The local pointer keeps the channel and its entry alive while e refers to them, even once
    // fadingOut is reset.
    auto fading = fadingOut;
    AudioEntry& e = *fading->audioEntryRef;
    e.fadeLevel -= rate;
    // From level 1 with rate 0.25 and threshold 0.5, the waiting track starts on the second tick,
    // while the old one goes on down to 0. With threshold 0 it starts on the tick that stops the
    // old track, so this test has to stand before that stop.
    if (fadeThreshold && e.fadeLevel <= *fadeThreshold && waitingMusic) {
        const std::string id = *waitingMusic;
        if (current) {
            // A music set by playMusic while the cross-fade waited gives way to the waiting one,
            // rather than playing on untracked.
            auto replaced = std::move(current);
            stopMusic(replaced);
        }
        startFadingIn(id);
    }
    if (e.fadeLevel <= 0) {
        stopMusic(fading);
        if (fadingOut == fading) {
            fadingOut.reset();
        }
        return;
    }
    // A fading track keeps the pan it was started with; a track fading in is always centred.
    const double pan = fading->channelRef->soundTransform().pan;
    fading->channelRef->setSoundTransform({musicMute ? 0.0 : e.fadeLevel * e.volume, pan});
}

// --- mutes ----------------------------------------------------------------------------------

void AudioManager::setMuteEffects(bool value) {
    effectsMute = value;
    // Unmuting restarts nothing; it only lets later effects through.
    if (!value) {
        return;
    }
    // Stopped effects are forgotten as well: they will never complete, and a channel left in the
    // list would be tracked for the rest of the run.
    const auto channels = active;
    for (const auto& channel : channels) {
        if (channel->audioEntryRef->type == AUDIO_EFFECT) {
            stopMusic(channel);
        }
    }
}

void AudioManager::setMuteMusic(bool value) {
    musicMute = value;
    if (value) {
        if (current) {
            // Remembered before the stop. A second mute with nothing current or waiting leaves the
            // remembered id alone.
            suspendedMusic = current->audioEntryRef->id;
            auto old = std::move(current);
            stopMusic(old);
        } else if (waitingMusic) {
            // Muted while a cross-fade waited for its threshold: the waiting track is the one
            // that should come back.
            suspendedMusic = std::move(waitingMusic);
            // Moving from an optional leaves it engaged, so without this reset waitingMusic would
            // still count as set.
            waitingMusic.reset();
        }
        // A track on its way out is stopped but not remembered, so it does not return on unmute.
        if (fadingOut) {
            auto old = std::move(fadingOut);
            stopMusic(old);
        }
        state = FADE_IDLE;
        return;
    }
    if (suspendedMusic) {
        // Copied out and cleared first, so one mute brings the music back once. musicMute is
        // already false here, so playMusic starts it at the entry's own volume.
        const std::string id = *suspendedMusic;
        suspendedMusic.reset();
        playMusic(id);
    }
}

} // namespace vorn::utils
