// The arithmetic is pixman's "over", which cairo uses: per channel
// s + ((d * (255 - sa) + 128) * 257 >> 16), added with saturation; SSE2 four pixels at a time.
// AVX2 eight pixels at a time where the processor has it (asked at run time). pixman's own SIMD
// paths (cairo's, the same bytes) were measured slower here: render-bench's *Library cases.
#include "platform/render/PixelComposite.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Defined for GCC-compatible compilers on x86. It compiles the AVX2 paths in; hasAvx2() still
// decides at run time whether they are entered.
#define SALTVANE_COMPOSITE_AVX2 1
#endif

namespace platform::render {

namespace {
// Smaller pictures are not worth looking for runs in.
constexpr int RUNS_MIN_WIDTH = 32;
// An area limit beside the width limit: a picture 32 pixels wide needs 512 rows to qualify.
constexpr long RUNS_MIN_PIXELS = 128 * 128;

// Multiplies the four channels by k / 255, rounded, two at a time in 16-bit lanes. A lane peaks at
// 255 * 255 + 128 = 65153, and the correction adds at most 254, so nothing carries into its
// neighbour. Channel 200 with k = 127: 25400 + 128 = 25528, plus 25528 >> 8 = 99 gives 25627, and
// >> 8 gives 100. k must stay within 0 to 255.
inline std::uint32_t scaleChannels(std::uint32_t d, std::uint32_t k) {
    std::uint32_t rb = (d & 0x00FF00FF) * k + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FF) * k + 0x00800080;
    // The alpha and green results already sit in the high byte of their lanes, which is their
    // place in the pixel, so they are masked there instead of shifted down and back.
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return rb | ag;
}

// Adds channel by channel, so 200 + 100 stops at 255 instead of carrying into the next channel.
// Properly premultiplied pixels stay within 255 in overPixel(); the limit matters when a colour
// channel exceeds its alpha.
inline std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        out |= std::min<std::uint32_t>(sum, 255) << shift;
    }
    return out;
}

// The scalar reference for the SIMD loops, which must give the same bytes. 0x80400000 over
// 0xFF0000FF: k = 127 turns the target into 0x7F00007F, and the sum is 0xFF40007F.
inline std::uint32_t overPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 0xFF) {
        return s;
    }
    // The whole pixel is tested, not just its alpha: a pixel with alpha 0 and non-zero colour
    // still adds its colour to the target.
    if (s == 0) {
        return d;
    }
    return addSaturated(s, scaleChannels(d, 255 - sa));
}

#if defined(__SSE2__)
// d * k per 16-bit channel, rounded as pixman rounds.
inline __m128i multiply(__m128i d, __m128i k) {
    const __m128i half = _mm_set1_epi16(0x0080);
    const __m128i spread = _mm_set1_epi16(0x0101);
    // The product is at most 65025, so its low 16 bits hold all of it. Taking the high half of a
    // multiplication by 257 equals (t + (t >> 8)) >> 8, the form scaleChannels() uses, so both
    // round alike.
    return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(d, k), half), spread);
}

// Takes two pixels widened to 16 bits per channel and copies each one's alpha, its fourth word,
// over its four words. The low and high shuffles handle one pixel each.
inline __m128i alphas(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

// One colour over `n` pixels.
void overColour(std::uint32_t* d, int n, std::uint32_t s) {
    // The run code passes empty lengths when a run is clipped away, so n may be 0.
    if (s == 0 || n <= 0) {
        return;
    }
    const std::uint32_t sa = s >> 24;
    if (sa == 0xFF) {
        std::fill(d, d + n, s);
        return;
    }
    const std::uint32_t k = 255 - sa;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The colour is constant, so its inverse alpha is worked out once for the whole span, where
    // overSpan() must derive it per pixel.
    const __m128i factor = _mm_set1_epi16(static_cast<short>(k));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(s));
    for (; i + 4 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = multiply(_mm_unpacklo_epi8(px, zero), factor);
        const __m128i hi = multiply(_mm_unpackhi_epi8(px, zero), factor);
        // The scaled target is narrowed back to bytes before the colour is added, so the byte-wise
        // saturating add matches addSaturated().
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_adds_epu8(_mm_packus_epi16(lo, hi), colour));
    }
#endif
    // Finishes the up to three pixels left by the SSE2 loop, or does the whole span where SSE2 is
    // not compiled in.
    for (; i < n; ++i) {
        d[i] = addSaturated(s, scaleChannels(d[i], k));
    }
}

#if defined(SALTVANE_COMPOSITE_AVX2)
// d * k per 16-bit channel, rounded as pixman rounds.
__attribute__((target("avx2"))) inline __m256i multiply8(__m256i d, __m256i k) {
    return _mm256_mulhi_epu16(
        _mm256_adds_epu16(_mm256_mullo_epi16(d, k), _mm256_set1_epi16(0x0080)),
        _mm256_set1_epi16(0x0101));
}

// As alphas(), for four pixels: the shuffles work separately in each 128-bit half, which is where
// the unpacked pixels lie.
__attribute__((target("avx2"))) inline __m256i alphas8(__m256i px16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// The first pixels of `overSpan`, eight at a time with AVX2 (the processor is asked first): the
// same arithmetic in 256-bit registers. Returns how many it laid (a multiple of eight).
__attribute__((target("avx2"))) int overSpanEights(std::uint32_t* d, const std::uint32_t* s,
                                                   int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // For a value from 0 to 255, XOR with 0x00FF equals 255 minus it, which yields the inverse
    // alpha without a subtraction.
    const __m256i invert = _mm256_set1_epi16(0x00FF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(src, alphaBits), alphaBits);
        // All 32 byte flags must be set, so one translucent pixel sends the block to the full
        // arithmetic. That gives the same bytes for its opaque pixels: their factor is 0, the
        // target term rounds to 0 and the source remains.
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
            continue;
        }
        // True when no bit is set in the eight source pixels. The target is then left alone,
        // without being loaded or stored.
        if (_mm256_testz_si256(src, src)) {
            continue;
        }
        // Unpacked and packed within each 128-bit half, so the pixels come back in order.
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i sLo = _mm256_unpacklo_epi8(src, zero), sHi = _mm256_unpackhi_epi8(src, zero);
        const __m256i lo =
            multiply8(_mm256_unpacklo_epi8(dst, zero), _mm256_xor_si256(alphas8(sLo), invert));
        const __m256i hi =
            multiply8(_mm256_unpackhi_epi8(dst, zero), _mm256_xor_si256(alphas8(sHi), invert));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), src));
    }
    return i;
}

// The processor is asked on the first call and the answer kept. The AVX2 functions are built with
// their own target attribute, so this test must come before any call to them: a processor without
// AVX2 cannot run their instructions.
bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// `n` pixels of `s` over `d`.
void overSpan(std::uint32_t* d, const std::uint32_t* s, int n) {
    // The index is handed from one stage to the next, each taking what the wider one left. With
    // AVX2, 15 pixels go as 8, then 4, then 3 single ones. A length of 0 passes through all the
    // stages untouched.
    int i = 0;
#if defined(SALTVANE_COMPOSITE_AVX2)
    if (n >= 8 && hasAvx2()) {
        i = overSpanEights(d, s, n);
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i invert = _mm_set1_epi16(0x00FF);
    // Loads and stores are the unaligned kind because a span may begin at any column.
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(src, alphaBits), alphaBits);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) {
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
        const __m128i lo =
            multiply(_mm_unpacklo_epi8(dst, zero), _mm_xor_si128(alphas(sLo), invert));
        const __m128i hi =
            multiply(_mm_unpackhi_epi8(dst, zero), _mm_xor_si128(alphas(sHi), invert));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_adds_epu8(_mm_packus_epi16(lo, hi), src));
    }
#endif
    for (; i < n; ++i) {
        d[i] = overPixel(s[i], d[i]);
    }
}

#if defined(SALTVANE_COMPOSITE_AVX2)
// The first pixels of `overSpanMasked`, eight at a time with AVX2. Returns how many it laid.
__attribute__((target("avx2"))) int overSpanMaskedEights(std::uint32_t* d, const std::uint32_t* s,
                                                         int n, std::uint32_t m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i invert = _mm256_set1_epi16(0x00FF);
    const __m256i mask = _mm256_set1_epi16(static_cast<short>(m));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testz_si256(src, src)) {
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // The mask scales alpha along with colour, and the target's factor comes from that scaled
        // alpha. Taking it from the original alpha would darken the target too much.
        const __m256i sLo = multiply8(_mm256_unpacklo_epi8(src, zero), mask);
        const __m256i sHi = multiply8(_mm256_unpackhi_epi8(src, zero), mask);
        const __m256i lo =
            multiply8(_mm256_unpacklo_epi8(dst, zero), _mm256_xor_si256(alphas8(sLo), invert));
        const __m256i hi =
            multiply8(_mm256_unpackhi_epi8(dst, zero), _mm256_xor_si256(alphas8(sHi), invert));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(d + i),
            _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), _mm256_packus_epi16(sLo, sHi)));
    }
    return i;
}
#endif

// `n` pixels of `s`, each scaled by the mask `m`, over `d`.
void overSpanMasked(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t m) {
    // The stages hand over as in overSpan(). White 0xFFFFFFFF with m = 127 becomes 0x7F7F7F7F;
    // over opaque black, whose factor is then 128, it gives 0xFF7F7F7F.
    int i = 0;
#if defined(SALTVANE_COMPOSITE_AVX2)
    if (n >= 8 && hasAvx2()) {
        i = overSpanMaskedEights(d, s, n, m);
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i invert = _mm_set1_epi16(0x00FF);
    const __m128i mask = _mm_set1_epi16(static_cast<short>(m));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) {
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i sLo = multiply(_mm_unpacklo_epi8(src, zero), mask);
        const __m128i sHi = multiply(_mm_unpackhi_epi8(src, zero), mask);
        const __m128i lo =
            multiply(_mm_unpacklo_epi8(dst, zero), _mm_xor_si128(alphas(sLo), invert));
        const __m128i hi =
            multiply(_mm_unpackhi_epi8(dst, zero), _mm_xor_si128(alphas(sHi), invert));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_adds_epu8(_mm_packus_epi16(lo, hi), _mm_packus_epi16(sLo, sHi)));
    }
#endif
    for (; i < n; ++i) {
        if (s[i] != 0) {
            d[i] = overPixel(scaleChannels(s[i], m), d[i]);
        }
    }
}

// A rectangle in target pixels, ends exclusive. It is empty when an end does not exceed its start,
// and callers must check that before using a width.
struct Span {
    int x0, y0, x1, y1;
};

// Intersects the clip, the target and the source placed at (x, y). A source 100 wide at x = -30,
// with a clip of 0 to 50 on a target 640 wide, gives columns 0 to 50; the first is read from
// source column 0 - (-30) = 30.
Span visible(const PixelView& source, const PixelView& target, const BlitClip& clip, int x, int y) {
    return {std::max({clip.x0, 0, x}), std::max({clip.y0, 0, y}),
            std::min({clip.x1, target.width, x + source.width}),
            std::min({clip.y1, target.height, y + source.height})};
}
} // namespace

// Runs the scalar path, so a single pixel comes out as it would inside a span.
std::uint32_t PixelComposite::over(std::uint32_t s, std::uint32_t d) {
    return overPixel(s, d);
}

// The result is either empty or has exactly one entry per source row; over() and copy() rely on
// this when they index it by row. The values are a snapshot, so the runs must be found again after
// the pixels change.
std::vector<RowRun> PixelComposite::findRuns(const PixelView& source) {
    std::vector<RowRun> runs;
    if (source.empty() || source.width < RUNS_MIN_WIDTH ||
        static_cast<long>(source.width) * source.height < RUNS_MIN_PIXELS) {
        return runs;
    }
    runs.resize(static_cast<size_t>(source.height));
    long covered = 0;
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* row = source.row(y);
        RowRun best;
        int start = 0;
        // x goes one past the last column so that the final run is closed too; the width test
        // comes first and keeps row[width] from being read. For A A B B B the runs 0 to 2 and 2 to
        // 5 are compared, and the second is kept.
        for (int x = 1; x <= source.width; ++x) {
            if (x == source.width || row[x] != row[start]) {
                // Strictly longer, so of two equal runs the leftmost stays.
                if (x - start > best.x1 - best.x0) {
                    best = {start, x, row[start]};
                }
                start = x;
            }
        }
        runs[static_cast<size_t>(y)] = best;
        covered += best.x1 - best.x0;
    }
    // Three quarters, tested in integers: a 200 by 100 picture needs 15000 covered pixels. The
    // share is taken over the whole picture, so single rows may have short runs in a list that is
    // kept.
    if (covered * 4 < static_cast<long>(source.width) * source.height * 3) {
        runs.clear();
    }
    return runs;
}

void PixelComposite::over(const PixelView& source, PixelView target, const BlitClip& clip, int x,
                          int y, const std::vector<RowRun>* runs) {
    if (source.empty() || target.empty()) {
        return;
    }
    // An empty list from findRuns() also fails this test and means plain blending, so its result
    // can be passed on unchecked.
    if (runs && runs->size() != static_cast<size_t>(source.height)) {
        runs = nullptr;
    }
    const Span v = visible(source, target, clip, x, y);
    // This also secures the clamps below, which need v.x0 <= v.x1. An empty height needs no test,
    // as the loop then does not start.
    if (v.x1 <= v.x0) {
        return;
    }
    for (int ty = v.y0; ty < v.y1; ++ty) {
        const int sy = ty - y;
        const std::uint32_t* in = source.row(sy);
        std::uint32_t* out = target.row(ty);
        if (!runs) {
            overSpan(out + v.x0, in + (v.x0 - x), v.x1 - v.x0);
            continue;
        }
        // The run in target columns, cut to the visible span.
        const RowRun& run = (*runs)[static_cast<size_t>(sy)];
        // With a run of 10 to 90, x = -20 and visible columns 0 to 60, the cut run is 0 to 60 and
        // both side spans are empty. A run wholly left of the span collapses at v.x0 and the last
        // overSpan() takes the row; one wholly to the right collapses at v.x1 and the first does.
        const int r0 = std::clamp(run.x0 + x, v.x0, v.x1);
        const int r1 = std::clamp(run.x1 + x, r0, v.x1);
        overSpan(out + v.x0, in + (v.x0 - x), r0 - v.x0);
        overColour(out + r0, r1 - r0, run.value);
        overSpan(out + r1, in + (r1 - x), v.x1 - r1);
    }
}

// Rounds to 16 bits, then keeps the high byte. 0.5 gives 32768 >> 8 = 128. Alphas from about
// 0.9961 up give 255 and count as fully opaque, while those below about 0.0039 give 0.
std::uint32_t PixelComposite::paintMask(double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return static_cast<std::uint32_t>(a * 65535.0 + 0.5) >> 8;
}

// Laying this result with over() gives what overFaded() writes for the pixel, since both use the
// same mask and scaling.
std::uint32_t PixelComposite::faded(std::uint32_t pixel, double alpha) {
    const std::uint32_t m = paintMask(alpha);
    if (m == 255 || pixel == 0) {
        return pixel;
    }
    return m == 0 ? 0 : scaleChannels(pixel, m);
}

void PixelComposite::overRows(const std::uint32_t* values, int rows, int width, PixelView target,
                              const BlitClip& clip, int x, int y) {
    if (values == nullptr || rows <= 0 || width <= 0 || target.empty()) {
        return;
    }
    // values must hold `rows` entries. Because y0 is at least y, the index ty - y starts at 0 or
    // above: with y = -3, target row 0 takes values[3].
    const int x0 = std::max({clip.x0, 0, x}), x1 = std::min({clip.x1, target.width, x + width});
    const int y0 = std::max({clip.y0, 0, y}), y1 = std::min({clip.y1, target.height, y + rows});
    for (int ty = y0; ty < y1 && x0 < x1; ++ty) {
        overColour(target.row(ty) + x0, x1 - x0, values[ty - y]);
    }
}

void PixelComposite::overFaded(const PixelView& source, PixelView target, const BlitClip& clip,
                               int x, int y, double alpha) {
    // The mask is the same for the whole picture. At 0 nothing would change, so the call ends
    // before any row is touched.
    const std::uint32_t m = paintMask(alpha);
    if (source.empty() || target.empty() || m == 0) {
        return;
    }
    const Span v = visible(source, target, clip, x, y);
    if (v.x1 <= v.x0) {
        return;
    }
    for (int ty = v.y0; ty < v.y1; ++ty) {
        std::uint32_t* out = target.row(ty) + v.x0;
        const std::uint32_t* in = source.row(ty - y) + (v.x0 - x);
        // A full mask leaves the source as it is, so the plain span is used, with its shortcut for
        // opaque blocks.
        if (m == 255) {
            overSpan(out, in, v.x1 - v.x0);
        } else {
            overSpanMasked(out, in, v.x1 - v.x0, m);
        }
    }
}

// Transparent source pixels are written as well and erase what was there, unlike in over(). The
// runs follow the same rules as in over().
void PixelComposite::copy(const PixelView& source, PixelView target, const BlitClip& clip, int x,
                          int y, const std::vector<RowRun>* runs) {
    if (source.empty() || target.empty()) {
        return;
    }
    if (runs && runs->size() != static_cast<size_t>(source.height)) {
        runs = nullptr;
    }
    const Span v = visible(source, target, clip, x, y);
    if (v.x1 <= v.x0) {
        return;
    }
    // from and to are target columns; subtracting x turns them into source columns. Source and
    // target memory must not overlap, as memcpy requires.
    auto copySpan = [&](std::uint32_t* out, const std::uint32_t* in, int from, int to) {
        if (to > from) {
            std::memcpy(out + from, in + (from - x), static_cast<size_t>(to - from) * 4);
        }
    };
    for (int ty = v.y0; ty < v.y1; ++ty) {
        const int sy = ty - y;
        const std::uint32_t* in = source.row(sy);
        std::uint32_t* out = target.row(ty);
        if (!runs) {
            copySpan(out, in, v.x0, v.x1);
            continue;
        }
        // A run is one value: written, not read.
        const RowRun& run = (*runs)[static_cast<size_t>(sy)];
        // The three pieces v.x0 to r0, r0 to r1 and r1 to v.x1 cover the visible row without gap
        // or overlap, even when the run is clipped to nothing.
        const int r0 = std::clamp(run.x0 + x, v.x0, v.x1);
        const int r1 = std::clamp(run.x1 + x, r0, v.x1);
        copySpan(out, in, v.x0, r0);
        std::fill(out + r0, out + r1, run.value);
        copySpan(out, in, r1, v.x1);
    }
}

void PixelComposite::overTiled(const PixelView& tile, PixelView target, const BlitClip& clip, int x,
                               int y, bool opaque) {
    if (tile.empty() || target.empty()) {
        return;
    }
    // The tile repeats without end, so just the clip and the target bound the area; (x, y) sets
    // the phase alone.
    const int x0 = std::max(clip.x0, 0), y0 = std::max(clip.y0, 0);
    const int x1 = std::min(clip.x1, target.width), y1 = std::min(clip.y1, target.height);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // The tile column and row under the first target pixel, wrapped into the tile.
    const auto wrap = [](long v, int size) {
        // The remainder takes the sign of v, so a tile placed right of or below the first pixel
        // gives a negative one: -5 % 16 is -5, and adding 16 gives 11.
        const long m = v % size;
        return static_cast<int>(m < 0 ? m + size : m);
    };
    const int firstColumn = wrap(static_cast<long>(x0) - x, tile.width);
    int sy = wrap(static_cast<long>(y0) - y, tile.height);
    for (int ty = y0; ty < y1; ++ty) {
        const std::uint32_t* in = tile.row(sy);
        std::uint32_t* out = target.row(ty);
        int sx = firstColumn;
        for (int tx = x0; tx < x1;) {
            // One stretch runs to the tile's right edge or the end of the span. A tile 16 wide at
            // x = 5 starts at its column 11, so the first stretch is 5 pixels and the next copy
            // begins at target column 5.
            const int n = std::min(tile.width - sx, x1 - tx);
            // The caller vouches for opacity; the pixels are not checked. With a translucent tile
            // the copy would replace the target instead of blending.
            if (opaque) {
                std::memcpy(out + tx, in + sx, static_cast<size_t>(n) * 4);
            } else {
                overSpan(out + tx, in + sx, n);
            }
            tx += n;
            sx = 0;
        }
        // Steps to the next tile row and wraps by comparison, so the division is needed just for
        // the first row.
        if (++sy == tile.height) {
            sy = 0;
        }
    }
}

} // namespace platform::render
