// The SDL side of sound: the audio device that pulls from the mixer, and the WAV decoder.
#pragma once

#include "platform/audio/SoundDecoders.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class SoundMixer;

class SdlAudioOutput {
public:
    // Device buffer in sample frames: about 23 ms at 44,100 Hz.
    static constexpr int BUFFER_FRAMES = 1024;

    SdlAudioOutput() = default;
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Makes Sound::fromAsset able to read WAV files (SDL_LoadWAV_RW and SDL_AudioCVT).
    static void installWavDecoder();
    // Decodes WAV bytes to 44,100 Hz stereo floats; nullopt with a trace line when SDL refuses.
    static std::optional<PcmSamples> decodeWav(const std::vector<std::uint8_t>& bytes);

    // Opens the default device (SDL_AUDIODRIVER picks the driver: "disk" to record) and starts
    // pulling from `mixer`. Also installs the WAV decoder. False with a trace line when no
    // device opens; the game then runs silent. The "dummy" driver (headless runs) opens no
    // device and no audio thread at all: true, silent, and isOpen() stays false. Without a
    // device the mixer follows the clock (SoundMixer::followClock) until close().
    bool open(SoundMixer& mixer);
    // Silences the device at once and returns without waiting for SDL's audio thread to end;
    // the device finishes closing in the background (see waitClosed).
    void close();
    bool isOpen() const { return device != 0; }
    // Waits until a device closed earlier has let go of everything (a recording is complete).
    // open() and the end of the program wait for it anyway.
    static void waitClosed();

private:
    std::uint32_t device = 0;
    bool subsystemStarted = false;
    // The mixer that keeps its own time because no device pulls from it.
    SoundMixer* keepingTime = nullptr;
};

} // namespace platform
