// The game's one sound table and player: effects from the asset library and music files,
// played by id or by group, one music track at a time with cross-fades stepped by a 200 ms
// timer, and separate mutes for effects and for music.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/time/Timer.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Sound;
}

namespace vorn::utils {

class AudioManager {
public:
    static const std::string AUDIO_EFFECT;          // "audio effect"
    static const std::string AUDIO_MUSIC;           // "audio music"
    static const std::string AUDIO_SOURCE_LIBRARY;  // "audio source library"
    static const std::string AUDIO_SOURCE_EXTERNAL; // "audio source external"
    static const std::string FADE_IDLE;             // "idle"
    static const std::string FADE_IN;               // "in"
    static constexpr double FADE_RATE = 0.1;
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int FADE_INTERVAL_MS = 200;
    static constexpr int ENDLESS = 2147483647;
    // The part of a music file searched for digital silence: its first tenth of a second.
    static constexpr int OFFSET_SEARCH_FRAMES = 4410;

    // A uniform draw in [0, 1) for group picks; by default the cosmetic stream.
    using RandomSource = std::function<double()>;

    // Starts the fade timer and takes over the sounds that frame scripts ask for.
    explicit AudioManager(RandomSource random = {});
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    // Stops the timer and every tracked channel. Harmless twice.
    void dispose();

    // --- the table --------------------------------------------------------------------------
    // An id registered twice has two entries; every look-up takes the first.
    void addAudioItem(const std::string& id, const std::string& type, const std::string& asset,
                      double volume = 1.0);
    void addExternalAudioItem(const std::string& id, const std::string& type,
                              const std::string& fileName, double volume = 1.0);
    // The first entry with the id; its playing channels go on.
    void removeAudioItem(const std::string& id);
    // An empty group, replacing any group of that id.
    void createGroup(const std::string& groupId);
    // Appends to an existing group; an id listed twice is twice as likely.
    void addItemToGroup(const std::string& groupId, const std::string& soundId);
    void removeGroup(const std::string& groupId);

    // --- playing ----------------------------------------------------------------------------
    // Nothing (nullptr) for an unknown id, an effect while effects are muted, an unreadable
    // file or no free channel. Loop counts are the mixer's: 0 and 1 play once.
    std::shared_ptr<AudioChannel> play(const std::string& id, int loopCount = 0, double pan = 0);
    // Plays a random member of the group.
    void triggerGroup(const std::string& groupId, double pan = 0);
    // Replaces the current music at once, with no fade.
    std::shared_ptr<AudioChannel> playMusic(const std::string& id, int loopCount = ENDLESS);
    // Cross-fades to `id`: the current music fades out and `id` starts once the fading level is
    // at or below `threshold`, then fades in.
    void musicFadeTo(const std::string& id, double threshold = 0, double fadeRate = FADE_RATE);
    void musicFadeOut(double fadeRate = FADE_RATE);
    // Stops one channel at once (any channel) and forgets it.
    void stopMusic(const std::shared_ptr<AudioChannel>& channel);
    // Length in milliseconds of the sound last started by playMusic.
    double musicDuration() const { return musicLength; }

    bool muteEffects() const { return effectsMute; }
    // Muting stops every playing effect for good.
    void setMuteEffects(bool value);
    bool muteMusic() const { return musicMute; }
    // Muting stops the music and remembers it; unmuting starts it again at once.
    void setMuteMusic(bool value);

    // The start offset of decoded music in milliseconds: the exact-zero frames among its first
    // tenth of a second, as time.
    static int startOffsetOf(const platform::Sound& sound);

    // --- state, for the hub's checks and tests ----------------------------------------------
    std::shared_ptr<AudioEntry> entry(const std::string& id) const;
    const std::vector<std::shared_ptr<AudioEntry>>& audioItems() const { return items; }
    const std::vector<std::shared_ptr<AudioChannel>>& activeChannels() const { return active; }
    const std::map<std::string, std::vector<std::string>>& groups() const { return groupTable; }
    const std::shared_ptr<AudioChannel>& currMusic() const { return current; }
    const std::shared_ptr<AudioChannel>& fadeOutMusic() const { return fadingOut; }
    const std::optional<std::string>& nextMusic() const { return waitingMusic; }
    const std::optional<std::string>& suspendedMusicId() const { return suspendedMusic; }
    const std::optional<double>& threshold() const { return fadeThreshold; }
    double fadeRate() const { return rate; }
    const std::string& fadeState() const { return state; }

private:
    // Starts a channel of the entry; `volume` replaces the entry's volume (a fade-in starts
    // silent from its first sample).
    std::shared_ptr<AudioChannel> start(const std::string& id, int loopCount, double pan,
                                        std::optional<double> volume);
    // Starts `id` endless and silent as the current music, fading in.
    void startFadingIn(const std::string& id);
    void onFadeTick();
    void onComplete(const std::weak_ptr<AudioChannel>& channel);
    void forget(const std::shared_ptr<AudioChannel>& channel);

    RandomSource random;
    std::vector<std::shared_ptr<AudioEntry>> items;
    std::vector<std::shared_ptr<AudioChannel>> active;
    std::map<std::string, std::vector<std::string>> groupTable;
    bool effectsMute = false;
    bool musicMute = false;
    std::shared_ptr<AudioChannel> current;
    std::shared_ptr<AudioChannel> fadingOut;
    std::optional<std::string> waitingMusic;
    double musicLength = 0;
    std::optional<double> fadeThreshold;
    double rate = FADE_RATE;
    std::string state = FADE_IDLE;
    std::optional<std::string> suspendedMusic;

    platform::Timer fadeTimer{FADE_INTERVAL_MS};
    platform::ListenerScope scope;
    bool disposed = false;
};

} // namespace vorn::utils
