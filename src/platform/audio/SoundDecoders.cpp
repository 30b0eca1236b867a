// MP3 through libmpg123 in feed mode (the file is already in memory), and the WAV hook.
#include "platform/audio/SoundDecoders.h"

#include "platform/trace/Trace.h"

#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Turns MP3 or WAV bytes into interleaved stereo floats at 44,100 Hz. decodeMp3() feeds the whole
// file to libmpg123, gathers the output block by block, doubles mono to stereo, zeroes non-finite
// samples and resamples at the end if the library kept another rate. WAV bytes go to a registered
// function instead, which the three WAV methods share under one mutex; until one is registered,
// decodeWav() yields nothing.
std::mutex& wavMutex() {
    static std::mutex m;
    return m;
}
// Callers hold wavMutex() while they use the reference. Being a function-local static, it is built
// on first use, so a registration during static initialisation finds it ready.
WavDecoder& wavDecoder() {
    static WavDecoder decoder;
    return decoder;
}

// Closes the handle on every way out of decodeMp3(), its early returns included.
struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

// Linear interpolation is enough here: mpg123 resamples itself whenever it can, and this only
// runs for rates it refused.
PcmSamples resampleStereo(PcmSamples in, long fromRate) {
    if (fromRate == SoundDecoders::SAMPLE_RATE || in.empty()) {
        return in;
    }
    size_t inFrames = in.size() / 2;
    // Rounds to the nearest frame: 48000 frames at 48,000 Hz become 44100. Rounding up adds at
    // most half an output frame, so the last position below still falls inside the input.
    size_t outFrames = static_cast<size_t>(
        std::llround(static_cast<double>(inFrames) * SoundDecoders::SAMPLE_RATE / fromRate));
    PcmSamples out(outFrames * 2);
    double step = static_cast<double>(fromRate) / SoundDecoders::SAMPLE_RATE;
    for (size_t i = 0; i < outFrames; ++i) {
        // From 22,050 Hz the step is 0.5, so output frame 3 sits at 1.5 and takes half of input
        // frame 1 and half of frame 2.
        double pos = static_cast<double>(i) * step;
        size_t a = static_cast<size_t>(pos);
        // The last input frame has no successor and is blended with itself.
        size_t b = a + 1 < inFrames ? a + 1 : inFrames - 1;
        float t = static_cast<float>(pos - static_cast<double>(a));
        for (size_t c = 0; c < 2; ++c) {
            out[2 * i + c] = in[2 * a + c] * (1.0f - t) + in[2 * b + c] * t;
        }
    }
    return out;
}

} // namespace

std::optional<PcmSamples> SoundDecoders::decodeMp3(const std::vector<std::uint8_t>& bytes) {
    // The static makes the library start once for the process, even with several threads calling,
    // and later calls see the same result.
    static const int initResult = mpg123_init();
    if (initResult != MPG123_OK) {
        trace("mp3 decoder unavailable", mpg123_plain_strerror(initResult));
        return std::nullopt;
    }
    if (bytes.empty()) {
        trace("mp3 empty");
        return std::nullopt;
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> h(mpg123_new(nullptr, &err));
    if (!h) {
        trace("mp3 decoder unavailable", mpg123_plain_strerror(err));
        return std::nullopt;
    }
    // Gapless trimming needs the encoder's Info tag; quiet keeps libmpg123 off stderr, the
    // failures it would print come back to us as return codes.
    mpg123_param(h.get(), MPG123_FLAGS,
                 MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    // -1 lifts the limit on how far the library searches for the next valid frame, so a long
    // stretch of junk does not end the decoding.
    mpg123_param(h.get(), MPG123_RESYNC_LIMIT, -1, 0);
    // Clears the formats accepted by default, so that the next call leaves a single one.
    mpg123_format_none(h.get());
    mpg123_format(h.get(), SAMPLE_RATE, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(h.get()) != MPG123_OK) {
        trace("mp3 open failed", mpg123_strerror(h.get()));
        return std::nullopt;
    }
    // All the bytes go in at once, so MPG123_NEED_MORE later on means that the input has run out.
    if (mpg123_feed(h.get(), bytes.data(), bytes.size()) != MPG123_OK) {
        trace("mp3 feed failed", mpg123_strerror(h.get()));
        return std::nullopt;
    }
    PcmSamples samples;
    long rate = SAMPLE_RATE;
    int channels = 2;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(h.get(), buffer.data(), buffer.size(), &done);
        // The format is checked before any bytes are read as floats; a refused one gives up the
        // whole file.
        if (r == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 || rate <= 0) {
                trace("mp3 output format refused", rate, channels, encoding);
                return std::nullopt;
            }
        }
        // Data is taken before the return code is judged, because a read that ends the loop can
        // still have delivered samples.
        if (done > 0) {
            size_t count = done / sizeof(float);
            size_t old = samples.size();
            // Each mono sample goes to both sides, so the buffer grows by twice the count.
            if (channels == 1) {
                samples.resize(old + count * 2);
                const float* f = reinterpret_cast<const float*>(buffer.data());
                for (size_t i = 0; i < count; ++i) {
                    samples[old + 2 * i] = f[i];
                    samples[old + 2 * i + 1] = f[i];
                }
            } else {
                samples.resize(old + count);
                std::memcpy(samples.data() + old, buffer.data(), count * sizeof(float));
            }
        }
        if (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
            continue;
        }
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) {
            break;
        }
        trace("mp3 decode failed", mpg123_strerror(h.get()));
        if (samples.empty()) {
            return std::nullopt;
        }
        break; // keep what decoded before the damage
    }
    if (samples.empty()) {
        trace("mp3 holds no audio");
        return std::nullopt;
    }
    // Done before resampling, where a NaN or an infinity would spread into the neighbouring
    // frames.
    for (float& s : samples) {
        if (!std::isfinite(s)) {
            s = 0.0f;
        }
    }
    return resampleStereo(std::move(samples), rate);
}

void SoundDecoders::setWavDecoder(WavDecoder decoder) {
    std::lock_guard<std::mutex> lock(wavMutex());
    wavDecoder() = std::move(decoder);
}

bool SoundDecoders::hasWavDecoder() {
    std::lock_guard<std::mutex> lock(wavMutex());
    return static_cast<bool>(wavDecoder());
}

std::optional<PcmSamples> SoundDecoders::decodeWav(const std::vector<std::uint8_t>& bytes) {
    // The function is copied under the lock and called outside it, so a long decode holds up no
    // other caller and the decoder may itself use the WAV methods without a deadlock.
    WavDecoder decoder;
    {
        std::lock_guard<std::mutex> lock(wavMutex());
        decoder = wavDecoder();
    }
    if (!decoder) {
        trace("wav decoder not installed");
        return std::nullopt;
    }
    return decoder(bytes);
}

} // namespace platform
