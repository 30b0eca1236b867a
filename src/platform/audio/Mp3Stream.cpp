// Decoding in steps: a seekable reader over the bytes lets libmpg123 scan the file for its exact
// length first; then each call decodes only as far as it is asked.
#include "platform/audio/Mp3Stream.h"

#include "platform/audio/SoundDecoders.h"
#include "platform/trace/Trace.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

// libmpg123's reader over bytes in memory: a position in them, moved by reads and seeks.
struct MemoryReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t* at;

    static mpg123_ssize_t read(void* self, void* out, size_t count) {
        auto* r = static_cast<MemoryReader*>(self);
        const std::size_t n = std::min(count, r->bytes->size() - *r->at);
        std::memcpy(out, r->bytes->data() + *r->at, n);
        *r->at += n;
        return static_cast<mpg123_ssize_t>(n);
    }

    static off_t seek(void* self, off_t offset, int whence) {
        auto* r = static_cast<MemoryReader*>(self);
        off_t base = 0;
        if (whence == SEEK_CUR) {
            base = static_cast<off_t>(*r->at);
        } else if (whence == SEEK_END) {
            base = static_cast<off_t>(r->bytes->size());
        } else if (whence != SEEK_SET) {
            return -1;
        }
        const off_t to = base + offset;
        if (to < 0 || to > static_cast<off_t>(r->bytes->size())) {
            return -1;
        }
        *r->at = static_cast<std::size_t>(to);
        return to;
    }
};

namespace {

std::atomic<std::size_t>& allStreamBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

// Room beyond the expected length for a decoder that gives a little more (a few frames).
constexpr std::size_t SLACK_FRAMES = 4 * 1152;

struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

// A decoder set up as the whole-file decoder is (gapless, float stereo at 44,100 Hz), reading
// through `reader`.
Handle openDecoder(MemoryReader* reader) {
    int err = MPG123_OK;
    Handle h(mpg123_new(nullptr, &err));
    if (!h) {
        return nullptr;
    }
    mpg123_param(h.get(), MPG123_FLAGS,
                 MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    mpg123_param(h.get(), MPG123_RESYNC_LIMIT, -1, 0);
    mpg123_format_none(h.get());
    mpg123_format(h.get(), SoundDecoders::SAMPLE_RATE, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_replace_reader_handle(h.get(), &MemoryReader::read, &MemoryReader::seek, nullptr) !=
            MPG123_OK ||
        mpg123_open_handle(h.get(), reader) != MPG123_OK) {
        return nullptr;
    }
    return h;
}

// The length in frames from a scan of every frame header. The scan runs on a decoder of its
// own: a scan that finds fewer frames than the encoder's tag declares (a cut file) turns the
// gapless trimming off, and the decoding must trim as the whole-file decoder does.
std::size_t scannedLength(const std::vector<std::uint8_t>& bytes, mpg123_handle* decoder) {
    std::size_t at = 0;
    MemoryReader reader{&bytes, &at};
    Handle scanner = openDecoder(&reader);
    off_t length = -1;
    if (scanner && mpg123_scan(scanner.get()) == MPG123_OK) {
        length = mpg123_length(scanner.get());
    }
    if (length <= 0) {
        // The encoder's tag, or a guess from the file size; the decoding corrects it.
        length = mpg123_length(decoder);
    }
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

} // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::open(std::vector<std::uint8_t>& bytes) {
    static const int initResult = mpg123_init();
    if (initResult != MPG123_OK || bytes.empty()) {
        return nullptr;
    }
    std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
    stream->bytes.swap(bytes);
    auto giveBack = [&] {
        bytes.swap(stream->bytes);
        return nullptr;
    };
    stream->reader = std::make_unique<MemoryReader>(MemoryReader{&stream->bytes, &stream->readAt});
    Handle decoder = openDecoder(stream->reader.get());
    if (!decoder) {
        return giveBack();
    }
    stream->scanned = scannedLength(stream->bytes, decoder.get());
    if (stream->scanned == 0) {
        return giveBack();
    }
    stream->handle = decoder.release();
    stream->capacity = stream->scanned + SLACK_FRAMES;
    // Not zeroed: pages are touched only as the decoding reaches them.
    stream->samples = std::make_unique_for_overwrite<float[]>(stream->capacity * 2);
    stream->compressedHeld = stream->bytes.size();
    allStreamBytes() += stream->bytesHeld();
    if (stream->decodeTo(1) == 0) {
        allStreamBytes() -= stream->bytesHeld();
        stream->capacity = 0;
        stream->compressedHeld = 0;
        return giveBack();
    }
    return stream;
}

Mp3Stream::~Mp3Stream() {
    allStreamBytes() -= bytesHeld();
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

std::size_t Mp3Stream::bytesHeld() const {
    return capacity * 2 * sizeof(float) + compressedHeld.load(std::memory_order_relaxed);
}

std::size_t Mp3Stream::bytesHeldByAll() {
    return allStreamBytes().load(std::memory_order_relaxed);
}

std::size_t Mp3Stream::frameCount() const {
    if (finished()) {
        return total.load(std::memory_order_acquire);
    }
    return std::max(scanned, decodedFrames());
}

std::size_t Mp3Stream::decodeTo(std::size_t frames) {
    std::size_t have = decodedFrames();
    if (finished() || (have >= frames && have < scanned)) {
        return have;
    }
    std::lock_guard<std::mutex> lock(decoding);
    have = decoded.load(std::memory_order_relaxed);
    while (!ended.load(std::memory_order_relaxed) && (have < frames || have >= scanned)) {
        const std::size_t room = capacity - have;
        if (room == 0) {
            trace("mp3 longer than its scan, the rest is cut at", have);
            finishLocked(have);
            break;
        }
        const std::size_t want =
            std::min(room, std::max(frames > have ? frames - have : 0, CHUNK_FRAMES));
        float* out = samples.get() + have * 2;
        size_t done = 0;
        const int r = mpg123_read(handle, reinterpret_cast<unsigned char*>(out),
                                  want * 2 * sizeof(float), &done);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (rate != SoundDecoders::SAMPLE_RATE || channels != 2 ||
                encoding != MPG123_ENC_FLOAT_32) {
                trace("mp3 output format refused", rate, channels, encoding);
                finishLocked(have);
                break;
            }
        }
        const std::size_t got = done / (2 * sizeof(float));
        for (std::size_t i = 0; i < got * 2; ++i) {
            if (!std::isfinite(out[i])) {
                out[i] = 0.0f;
            }
        }
        have += got;
        decoded.store(have, std::memory_order_release);
        if (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
            continue;
        }
        if (r != MPG123_DONE && r != MPG123_NEED_MORE) {
            // What decoded before the damage is kept.
            trace("mp3 decode failed", mpg123_strerror(handle));
        }
        finishLocked(have);
    }
    return have;
}

void Mp3Stream::finishLocked(std::size_t frames) {
    total.store(frames, std::memory_order_release);
    ended.store(true, std::memory_order_release);
    // Nothing decodes any more: the decoder goes, and the compressed file too unless nothing
    // came of it (open() then gives the bytes back).
    mpg123_close(handle);
    mpg123_delete(handle);
    handle = nullptr;
    if (frames > 0) {
        std::vector<std::uint8_t>().swap(bytes);
        allStreamBytes() -= compressedHeld.exchange(0);
    }
}

} // namespace platform
