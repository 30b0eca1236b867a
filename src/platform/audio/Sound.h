// A decoded sound: an effect from the asset library or music read from the installation folder.
#pragma once

#include "platform/audio/SoundDecoders.h"
#include "platform/audio/SoundTransform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Mp3Stream;
class SoundChannel;

class Sound : public std::enable_shared_from_this<Sound> {
public:
    ~Sound();

    // assets/sounds/<className>.wav through the registered WAV decoder; nullptr (with a trace
    // line) for an unknown name, a missing decoder or a broken file.
    static std::shared_ptr<Sound> fromAsset(const std::string& className);
    // A compressed music file of the installation folder, read whole and decoded as it plays.
    static std::shared_ptr<Sound> fromFile(const std::string& fileName);
    // MP3 bytes, decoded as they are needed: a scan of the file gives the exact length at once,
    // the samples follow as the mixer (or extract) reaches them. A file whose length cannot be
    // found is decoded whole here.
    static std::shared_ptr<Sound> fromMp3(std::vector<std::uint8_t> bytes,
                                          const std::string& name = "mp3");
    // Interleaved stereo floats at 44,100 Hz; an odd trailing sample is dropped.
    static std::shared_ptr<Sound> fromSamples(PcmSamples interleaved,
                                              const std::string& name = "samples");

    // Length in milliseconds.
    double length() const;
    // Length in frames; known before the decoding ends.
    std::size_t frameCount() const;
    // Frames decoded so far (all of them, unless the sound still decodes as it plays).
    std::size_t decodedFrames() const;
    // Makes the first `frames` frames ready (all of them when there are fewer) and returns how
    // many are ready. The mixer calls it as it plays; any thread may.
    std::size_t decodeTo(std::size_t frames) const;
    // Whether frames may still have to be decoded.
    bool streaming() const;
    // Interleaved stereo floats; valid up to decodedFrames() and never moved.
    const float* data() const { return data_; }
    // Every sample, decoding the rest first.
    std::span<const float> samples() const;
    const std::string& name() const { return name_; }

    // Replaces `target` with up to `frames` frames from `startFrame` on, as interleaved left and
    // right floats at 44,100 Hz, and returns how many frames it holds.
    std::size_t extract(std::vector<float>& target, std::size_t frames,
                        std::size_t startFrame = 0) const;

    // Memory that the sounds alive hold, by how they decode: `streamed`, the music that decodes
    // as it plays (each one's whole sample buffer, decoded or not, and its compressed bytes
    // until their end is decoded); `whole`, the sounds decoded at once (effects).
    struct Held {
        std::size_t streamed = 0;
        std::size_t whole = 0;
    };
    static Held bytesHeld();

    // Starts the sound on the shared mixer. Every loop restarts at `startMs`; 0 and 1 mean once,
    // SoundMixer::ENDLESS forever. nullptr when all channels are busy.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0,
                                       const SoundTransform& transform = {}) const;

private:
    Sound(PcmSamples samples, std::string name);
    Sound(std::unique_ptr<Mp3Stream> stream, std::string name);
    PcmSamples whole;
    std::unique_ptr<Mp3Stream> stream;
    const float* data_ = nullptr;
    std::string name_;
};

// Whether assets/sounds/<className>.wav is installed (the asset checker asks this).
bool soundAssetExists(const std::string& className);

} // namespace platform
