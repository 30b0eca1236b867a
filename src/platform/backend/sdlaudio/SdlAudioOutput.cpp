// SDL audio device and WAV reading. The device callback runs on SDL's audio thread and only
// asks the mixer for samples; everything else happens on the game thread.
#include "platform/backend/sdlaudio/SdlAudioOutput.h"

#include "platform/audio/SoundMixer.h"
#include "platform/trace/Trace.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

namespace platform {
namespace {

void pullFromMixer(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<SoundMixer*>(user);
    mixer->render(reinterpret_cast<float*>(stream),
                  static_cast<std::size_t>(len) / (2 * sizeof(float)));
}

// SDL's device thread sleeps out two buffer periods after it is told to stop, and closing the
// device waits for that thread. The closing therefore runs on a thread of its own, joined when
// a device opens again, when asked, or at the latest as the program ends, so that quitting goes
// on without waiting.
class DeviceCloser {
public:
    ~DeviceCloser() { finish(); }

    void start(SDL_AudioDeviceID device, bool subsystem) {
        std::lock_guard<std::mutex> lock(mutex);
        finishLocked();
        quitSubsystem = subsystem;
        closing = std::thread([device] { SDL_CloseAudioDevice(device); });
    }

    void finish() {
        std::lock_guard<std::mutex> lock(mutex);
        finishLocked();
    }

private:
    void finishLocked() {
        if (closing.joinable()) {
            closing.join();
        }
        // On this thread only: quitting a subsystem is not safe beside other SDL calls.
        if (quitSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            quitSubsystem = false;
        }
    }

    std::mutex mutex;
    std::thread closing;
    bool quitSubsystem = false;
};

DeviceCloser& closer() {
    static DeviceCloser instance;
    return instance;
}

// The dummy driver plays into nothing; opening it would only start a thread to pace that.
bool silentDriverChosen() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    return driver != nullptr && std::string_view(driver) == "dummy";
}

} // namespace

SdlAudioOutput::~SdlAudioOutput() {
    close();
}

void SdlAudioOutput::installWavDecoder() {
    SoundDecoders::setWavDecoder(&SdlAudioOutput::decodeWav);
}

std::optional<PcmSamples> SdlAudioOutput::decodeWav(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > 0x7fffffff) {
        trace("wav refused: size", bytes.size());
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        trace("wav refused:", SDL_GetError());
        return std::nullopt;
    }
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length) == nullptr) {
        trace("wav refused:", SDL_GetError());
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS,
                                  2, SoundDecoders::SAMPLE_RATE);
    if (built < 0) {
        trace("wav format refused:", SDL_GetError());
        SDL_FreeWAV(buffer);
        return std::nullopt;
    }
    std::vector<Uint8> work(
        static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 16);
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built > 0 && SDL_ConvertAudio(&cvt) < 0) {
        trace("wav conversion failed:", SDL_GetError());
        return std::nullopt;
    }
    std::size_t outBytes = built > 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    PcmSamples samples(outBytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    if (samples.size() % 2 != 0) {
        samples.pop_back();
    }
    return samples;
}

bool SdlAudioOutput::open(SoundMixer& mixer) {
    installWavDecoder();
    close();
    waitClosed();
    // Until a device pulls from it, the mixer keeps the run's time itself, so that sounds still
    // end and free their channels.
    keepingTime = &mixer;
    mixer.followClock(true);
    if (silentDriverChosen()) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        trace("Audio unavailable:", SDL_GetError());
        return false;
    }
    subsystemStarted = true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = SoundDecoders::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = BUFFER_FRAMES;
    want.callback = &pullFromMixer;
    want.userdata = &mixer;
    SDL_AudioSpec have;
    // No allowed changes: SDL converts to the real device format behind the callback.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        trace("Audio device refused:", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
        return false;
    }
    // The device's callback is the mixer's clock from here on.
    mixer.followClock(false);
    keepingTime = nullptr;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::close() {
    if (keepingTime != nullptr) {
        keepingTime->followClock(false);
        keepingTime = nullptr;
    }
    if (device != 0) {
        // Silent from here on; the callback is not called again once this returns.
        SDL_PauseAudioDevice(device, 1);
        closer().start(device, subsystemStarted);
        device = 0;
        subsystemStarted = false;
    }
    if (subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
    }
}

void SdlAudioOutput::waitClosed() {
    closer().finish();
}

} // namespace platform
