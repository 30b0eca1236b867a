// Sound sources: asset WAVs by class name, MP3 files by file name, or samples made in code.
#include "platform/audio/Sound.h"

#include "platform/audio/Mp3Stream.h"
#include "platform/audio/SoundMixer.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace platform {
namespace {
// Bytes of samples held by sounds decoded whole. The constructor adds and the destructor subtracts
// the size of `whole`, so that vector must keep its size in between. Streams are counted apart, by
// Mp3Stream.
std::atomic<std::size_t>& wholeBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

// The name becomes part of a file path, so slashes and ".." are refused: "ui.click-2" passes,
// "a/b" and "a..b" do not.
bool isClassName(const std::string& name) {
    if (name.empty() || name.size() > 200) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
                       }) &&
           name.find("..") == std::string::npos;
}
} // namespace

Sound::Sound(PcmSamples samples, std::string name)
    : whole(std::move(samples)), name_(std::move(name)) {
    // A frame is two floats, so 7 floats become 3 frames. The odd one goes before the pointer and
    // byte count are taken.
    if (whole.size() % 2 != 0) {
        whole.pop_back();
    }
    data_ = whole.data();
    wholeBytes() += whole.size() * sizeof(float);
}

// `data_` reads through `stream`, so `stream` must be declared before it in the class. The pointer
// stays good because the stream's buffer never moves.
Sound::Sound(std::unique_ptr<Mp3Stream> mp3, std::string name)
    : stream(std::move(mp3)), data_(stream->data()), name_(std::move(name)) {}

Sound::~Sound() {
    wholeBytes() -= whole.size() * sizeof(float);
}

Sound::Held Sound::bytesHeld() {
    return {Mp3Stream::bytesHeldByAll(), wholeBytes().load(std::memory_order_relaxed)};
}

std::shared_ptr<Sound> Sound::fromSamples(PcmSamples interleaved, const std::string& name) {
    return std::shared_ptr<Sound>(new Sound(std::move(interleaved), name));
}

std::shared_ptr<Sound> Sound::fromAsset(const std::string& className) {
    if (!isClassName(className)) {
        trace("Sound asset name refused:", className);
        return nullptr;
    }
    auto bytes = readAppFile("assets/sounds", className + ".wav");
    if (!bytes) {
        trace("Sound asset missing:", className);
        return nullptr;
    }
    auto pcm = SoundDecoders::decodeWav(*bytes);
    if (!pcm) {
        trace("Sound asset unreadable:", className);
        return nullptr;
    }
    return fromSamples(std::move(*pcm), className);
}

std::shared_ptr<Sound> Sound::fromFile(const std::string& fileName) {
    auto bytes = readAppFile(fileName);
    if (!bytes) {
        return nullptr;
    }
    return fromMp3(std::move(*bytes), fileName);
}

std::shared_ptr<Sound> Sound::fromMp3(std::vector<std::uint8_t> bytes, const std::string& name) {
    if (auto mp3 = Mp3Stream::open(bytes)) {
        return std::shared_ptr<Sound>(new Sound(std::move(mp3), name));
    }
    // A failed open leaves `bytes` as they were, so the whole-file decoder can still read them.
    auto pcm = SoundDecoders::decodeMp3(bytes);
    if (!pcm) {
        trace("Sound file unreadable:", name);
        return nullptr;
    }
    return fromSamples(std::move(*pcm), name);
}

// For a stream this starts from the scanned length and may change when decoding finds the true
// end.
double Sound::length() const {
    return static_cast<double>(frameCount()) * 1000.0 / SoundMixer::SAMPLE_RATE;
}

std::size_t Sound::frameCount() const {
    return stream ? stream->frameCount() : whole.size() / 2;
}

std::size_t Sound::decodedFrames() const {
    return stream ? stream->decodedFrames() : whole.size() / 2;
}

// Returns the frames ready, which can be more or fewer than asked; a whole sound ignores the
// argument.
std::size_t Sound::decodeTo(std::size_t frames) const {
    return stream ? stream->decodeTo(frames) : whole.size() / 2;
}

bool Sound::streaming() const {
    return stream && !stream->finished();
}

// Asking for the largest count makes a stream decode to its end before this returns. The span
// points into this sound and must not outlive it.
std::span<const float> Sound::samples() const {
    const std::size_t frames = decodeTo(static_cast<std::size_t>(-1));
    return {data_, frames * 2};
}

std::size_t Sound::extract(std::vector<float>& target, std::size_t frames,
                           std::size_t startFrame) const {
    target.clear();
    // The inner minimum keeps the sum from wrapping: a start of 100 with the largest count asks
    // for exactly the largest count.
    const std::size_t ready =
        decodeTo(startFrame + std::min(frames, static_cast<std::size_t>(-1) - startFrame));
    if (startFrame >= ready) {
        return 0;
    }
    // With 1200 frames ready, a start of 1000 and 500 wanted, 200 are copied.
    const std::size_t n = std::min(frames, ready - startFrame);
    target.assign(data_ + startFrame * 2, data_ + (startFrame + n) * 2);
    return n;
}

// shared_from_this() needs a shared_ptr to own this sound already, as the factories above arrange.
std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops,
                                          const SoundTransform& transform) const {
    return SoundMixer::shared().play(shared_from_this(), startMs, loops, transform);
}

bool soundAssetExists(const std::string& className) {
    if (!isClassName(className)) {
        return false;
    }
    // With an error code, a failed file check gives false instead of throwing. The contents are
    // not read, so fromAsset() can still return nullptr after a true here.
    std::error_code ec;
    auto path = installDir() / "assets" / "sounds" / (className + ".wav");
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace platform
