// libmp3lame in one call: encode, flush, then overwrite the first frame with the finished tag.
#include "Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>

namespace audiogen {

// Splits interleaved stereo into two clamped channel buffers, feeds them to LAME in chunks of
// 65,536 frames and appends each result to one output buffer at `used`. The flush must follow the
// last chunk, and the tag must follow the flush. Once lame_init has succeeded, each return closes
// the handle first, and a failure gives an empty vector.
std::vector<std::uint8_t> Mp3Writer::encode(const std::vector<float>& stereo, int kbps) {
    std::size_t frames = stereo.size() / 2;
    lame_t lame = lame_init();
    if (lame == nullptr) {
        return {};
    }
    lame_set_in_samplerate(lame, 44100);
    lame_set_out_samplerate(lame, 44100);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    // The Info tag carries the delay and padding; without it the decoded stream would start
    // with about 25 ms the source never had.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    std::vector<float> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = std::clamp(stereo[2 * i], -1.0f, 1.0f);
        right[i] = std::clamp(stereo[2 * i + 1], -1.0f, 1.0f);
    }
    // LAME's worst case is 1.25 bytes per sample plus 7200; the extra 16384 leaves room for the
    // flush. One second, 44,100 frames, gets 55125 + 7200 + 16384 = 78,709 bytes.
    std::vector<std::uint8_t> out(frames * 5 / 4 + 7200 + 16384);
    std::size_t used = 0;
    const std::size_t chunk = 1 << 16;
    for (std::size_t at = 0; at < frames; at += chunk) {
        int n = static_cast<int>(std::min(chunk, frames - at));
        int w =
            lame_encode_buffer_ieee_float(lame, left.data() + at, right.data() + at, n,
                                          out.data() + used, static_cast<int>(out.size() - used));
        if (w < 0) {
            lame_close(lame);
            return {};
        }
        used += static_cast<std::size_t>(w);
    }
    int w = lame_encode_flush(lame, out.data() + used, static_cast<int>(out.size() - used));
    if (w < 0) {
        lame_close(lame);
        return {};
    }
    used += static_cast<std::size_t>(w);
    out.resize(used);
    std::vector<std::uint8_t> tag(4096);
    // The tag describes the whole stream, so it is complete only after the flush. It replaces the
    // placeholder frame LAME put at the start.
    std::size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) {
        std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), out.begin());
    }
    lame_close(lame);
    return out;
}

} // namespace audiogen
