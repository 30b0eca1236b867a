// An MP3 decoded while it plays: libmpg123 reads the file from memory and writes straight into
// one buffer sized by a scan of the file, so the length is known long before the decoding ends
// and samples once decoded never move.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct mpg123_handle_struct;

namespace platform {

struct MemoryReader;

class Mp3Stream {
public:
    // Decoding ahead of the need goes in steps of this many frames (about 93 ms).
    static constexpr std::size_t CHUNK_FRAMES = 4096;

    // Opens `bytes` for decoding and takes them over when it succeeds. nullptr (bytes left as
    // they are) when the file holds no MP3 audio or its length cannot be found; the caller then
    // decodes the file whole, which reports the fault.
    static std::unique_ptr<Mp3Stream> open(std::vector<std::uint8_t>& bytes);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Decodes until the first `frames` frames are ready or the file has ended, and returns how
    // many are ready. Any thread may call it; one decodes at a time. Once the scanned length is
    // reached it reads on to the true end, so that frameCount() is exact before anyone plays
    // past it.
    std::size_t decodeTo(std::size_t frames);

    // Frames decoded so far; they stay as they are.
    std::size_t decodedFrames() const { return decoded.load(std::memory_order_acquire); }
    // The scanned length while decoding, the decoded one once the end is reached.
    std::size_t frameCount() const;
    bool finished() const { return ended.load(std::memory_order_acquire); }
    // Interleaved stereo floats at 44,100 Hz, valid up to decodedFrames().
    const float* data() const { return samples.get(); }
    // What this stream holds: its whole sample buffer, decoded or not, and the compressed
    // bytes until their end is decoded.
    std::size_t bytesHeld() const;
    // The same summed over every stream alive.
    static std::size_t bytesHeldByAll();

private:
    Mp3Stream() = default;
    void finishLocked(std::size_t frames);

    std::vector<std::uint8_t> bytes;
    // Where libmpg123's reader stands in `bytes`.
    std::size_t readAt = 0;
    std::unique_ptr<MemoryReader> reader;
    mpg123_handle_struct* handle = nullptr;
    std::unique_ptr<float[]> samples;
    std::size_t capacity = 0;
    std::size_t scanned = 0;
    std::mutex decoding;
    std::atomic<std::size_t> decoded{0};
    // The compressed bytes counted in bytesHeld(); the file itself goes at the end.
    std::atomic<std::size_t> compressedHeld{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> ended{false};
};

} // namespace platform
