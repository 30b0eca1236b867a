// Span-based transformed blit with 16.16 fixed-point stepping and premultiplied "over".
#include "platform/render/BitmapBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define SALTVANE_BLIT_AVX2 1
#endif

namespace platform::render {

namespace {
// Pictures up to this size, drawn no smaller, are read through a copy with a clear border (the
// light shafts' beams, sprites); for others the copy would cost more than it saves.
constexpr long PADDED_MAX_PIXELS = 256 * 256;

inline std::uint32_t scale(std::uint32_t p, std::uint32_t k /* 0..256 */) {
    const std::uint32_t rb = ((p & 0x00FF00FF) * k >> 8) & 0x00FF00FF;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FF) * k) & 0xFF00FF00;
    return rb | ag;
}

inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f /* 0..256 */) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f) >> 8) & 0x00FF00FF;
    const std::uint32_t ag =
        (((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f) & 0xFF00FF00;
    return rb | ag;
}

inline void over(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t sa = s >> 24;
    if (sa == 0) {
        return;
    }
    if (sa == 255) {
        d = s;
        return;
    }
    // s + d * (255 - sa) / 255, per channel (the sum cannot exceed 255 for valid data).
    const std::uint32_t k = 255 - sa;
    std::uint32_t rb = (d & 0x00FF00FF) * k + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FF) * k + 0x00800080;
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    d = s + (rb | ag);
}

#if defined(SALTVANE_BLIT_AVX2)
// The first pixels of overScaled(), eight at a time with AVX2 (the processor is asked first): the
// same arithmetic in 256-bit registers. Returns how many it laid (a multiple of eight).
__attribute__((target("avx2"))) int overScaledEights(std::uint32_t* out, const std::uint32_t* in,
                                                     int n, std::uint32_t a8) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k = _mm256_set1_epi16(static_cast<short>(a8));
    const __m256i invert = _mm256_set1_epi16(0x00FF);
    const __m256i half = _mm256_set1_epi16(0x0080);
    const __m256i spread = _mm256_set1_epi16(0x0101);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        if (_mm256_testz_si256(src, src)) {
            continue;
        }
        // Unpacked and packed within each 128-bit half, so the pixels come back in order.
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        __m256i sLo = _mm256_unpacklo_epi8(src, zero), sHi = _mm256_unpackhi_epi8(src, zero);
        if (a8 < 256) {
            sLo = _mm256_srli_epi16(_mm256_mullo_epi16(sLo, k), 8);
            sHi = _mm256_srli_epi16(_mm256_mullo_epi16(sHi, k), 8);
        }
        const __m256i aLo = _mm256_shufflehi_epi16(
            _mm256_shufflelo_epi16(sLo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m256i aHi = _mm256_shufflehi_epi16(
            _mm256_shufflelo_epi16(sHi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m256i dLo =
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), _mm256_xor_si256(aLo, invert));
        __m256i dHi =
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), _mm256_xor_si256(aHi, invert));
        dLo = _mm256_mulhi_epu16(_mm256_adds_epu16(dLo, half), spread);
        dHi = _mm256_mulhi_epu16(_mm256_adds_epu16(dHi, half), spread);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i),
            _mm256_add_epi8(_mm256_packus_epi16(dLo, dHi), _mm256_packus_epi16(sLo, sHi)));
    }
    return i;
}
#endif

// `n` pixels of `in`, scaled by a8 (0..256), laid over `out`: the arithmetic of scale() and
// over(), eight pixels at a time with AVX2 (`lanes` Four), four with SSE2 (Two), else one by one.
void overScaled(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a8,
                BitmapBlit::Lanes lanes) {
    int i = 0;
#if defined(SALTVANE_BLIT_AVX2)
    if (lanes == BitmapBlit::Lanes::Four && n >= 8) {
        i = overScaledEights(out, in, n, a8);
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<short>(a8));
    const __m128i invert = _mm_set1_epi16(0x00FF);
    const __m128i half = _mm_set1_epi16(0x0080);
    const __m128i spread = _mm_set1_epi16(0x0101);
    auto scaled = [&](__m128i px16) {
        return a8 < 256 ? _mm_srli_epi16(_mm_mullo_epi16(px16, k), 8) : px16;
    };
    auto alphas = [](__m128i px16) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                                   _MM_SHUFFLE(3, 3, 3, 3));
    };
    for (; lanes != BitmapBlit::Lanes::One && i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) {
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i sLo = scaled(_mm_unpacklo_epi8(src, zero));
        const __m128i sHi = scaled(_mm_unpackhi_epi8(src, zero));
        __m128i dLo =
            _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_xor_si128(alphas(sLo), invert));
        __m128i dHi =
            _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_xor_si128(alphas(sHi), invert));
        dLo = _mm_mulhi_epu16(_mm_adds_epu16(dLo, half), spread);
        dHi = _mm_mulhi_epu16(_mm_adds_epu16(dHi, half), spread);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_add_epi8(_mm_packus_epi16(dLo, dHi), _mm_packus_epi16(sLo, sHi)));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t px = in[i];
        if (px == 0) {
            continue;
        }
        if (a8 < 256) {
            px = scale(px, a8);
        }
        over(out[i], px);
    }
}

#if defined(__SSE2__)
// Two neighbouring pixels of a row (the source pixels at `p` and `p + 1`) as 16-bit channels.
inline __m128i pairOf(const std::uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Two bilinear samples at once, each from its own 2 x 2 block (`top` rows p00 p10, `bottom`
// rows p01 p11, of the first and second sample), with 8-bit fractions, then scaled by a8 and
// laid over the two target pixels at `out`: exactly the arithmetic of lerp(), scale() and
// over() per channel, (a * (256 - f) + b * f) >> 8 fitting in 16 bits.
inline void bilinearPair(std::uint32_t* out, __m128i topA, __m128i bottomA, __m128i topB,
                         __m128i bottomB, std::uint32_t fuA, std::uint32_t fvA, std::uint32_t fuB,
                         std::uint32_t fvB, std::uint32_t a8) {
    const __m128i zero = _mm_setzero_si128();
    // [p00a p10a p00b p10b] -> [p00a p00b p10a p10b]: left and right samples side by side.
    const __m128i top = _mm_shuffle_epi32(_mm_unpacklo_epi64(topA, topB), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i bottom =
        _mm_shuffle_epi32(_mm_unpacklo_epi64(bottomA, bottomB), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i fu = _mm_set_epi16(short(fuB), short(fuB), short(fuB), short(fuB), short(fuA),
                                     short(fuA), short(fuA), short(fuA));
    const __m128i fv = _mm_set_epi16(short(fvB), short(fvB), short(fvB), short(fvB), short(fvA),
                                     short(fvA), short(fvA), short(fvA));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i gu = _mm_sub_epi16(full, fu), gv = _mm_sub_epi16(full, fv);
    auto lerp16 = [](__m128i a, __m128i b, __m128i g, __m128i f) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
    };
    const __m128i upper =
        lerp16(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), gu, fu);
    const __m128i lower =
        lerp16(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), gu, fu);
    __m128i src = lerp16(upper, lower, gv, fv);
    if (a8 < 256) {
        src = _mm_srli_epi16(_mm_mullo_epi16(src, _mm_set1_epi16(short(a8))), 8);
    }
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i dst = _mm_unpacklo_epi8(pairOf(out), zero);
    __m128i kept = _mm_mullo_epi16(dst, _mm_xor_si128(alpha, _mm_set1_epi16(0x00FF)));
    kept = _mm_mulhi_epu16(_mm_adds_epu16(kept, _mm_set1_epi16(0x0080)), _mm_set1_epi16(0x0101));
    // A sample with no alpha leaves its pixel as it was, as over() does.
    const __m128i clear = _mm_cmpeq_epi16(alpha, zero);
    const __m128i blended = _mm_add_epi16(kept, src);
    const __m128i result =
        _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, blended));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(result, zero));
}
#endif

#if defined(SALTVANE_BLIT_AVX2)
// Each of four samples' fractions (32-bit lanes) in its four channels: [f0 x4, f1 x4 | f2 x4,
// f3 x4] in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i spreadOut(__m128i f32) {
    const __m128i f16 = _mm_packs_epi32(f32, f32);
    const __m128i twice = _mm_unpacklo_epi16(f16, f16);
    return _mm256_set_m128i(_mm_unpackhi_epi32(twice, twice), _mm_unpacklo_epi32(twice, twice));
}

// (a * g + b * f) >> 8 per 16-bit channel, g = 256 - f.
__attribute__((target("avx2"))) inline __m256i lerp16x(__m256i a, __m256i b, __m256i g, __m256i f) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)),
                             8);
}

// Bilinear samples four at a time with AVX2 (the processor is asked first), the arithmetic of
// bilinearPair() in 256-bit registers. From out[x] while x + 4 <= xe and each run of four
// samples lies inside the picture (the first's and the last's blocks do, so all between do);
// returns where it stopped, U and V moved along. Pictures up to 16384 pixels a side with
// strides below 32768, so that the sample arithmetic fits 32-bit lanes.
__attribute__((target("avx2"))) int bilinearQuads(const PixelView& source, std::uint32_t* out,
                                                  int x, int xe, std::int64_t& U, std::int64_t& V,
                                                  std::int64_t dU, std::int64_t dV,
                                                  std::uint32_t a8) {
    const int w = source.width, h = source.height, stride = source.stride;
    const __m128i stepU = _mm_set_epi32(int(3 * dU), int(2 * dU), int(dU), 0);
    const __m128i stepV = _mm_set_epi32(int(3 * dV), int(2 * dV), int(dV), 0);
    const __m128i rowAndColumn = _mm_set1_epi32((stride << 16) | 1);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i invert = _mm256_set1_epi16(0x00FF);
    const __m256i half = _mm256_set1_epi16(0x0080);
    const __m256i spread = _mm256_set1_epi16(0x0101);
    const __m256i fade = _mm256_set1_epi16(short(a8));
    const std::uint32_t* base = source.pixels;
    for (; x + 4 <= xe; x += 4, U += 4 * dU, V += 4 * dV) {
        const std::int64_t us = U - 32768, vs = V - 32768;
        const std::int64_t usLast = us + 3 * dU, vsLast = vs + 3 * dV;
        const std::int64_t u0 = us >> 16, v0 = vs >> 16, u3 = usLast >> 16, v3 = vsLast >> 16;
        if (u0 < 0 || v0 < 0 || u0 + 1 >= w || v0 + 1 >= h || u3 < 0 || v3 < 0 || u3 + 1 >= w ||
            v3 + 1 >= h) {
            break;
        }
        const __m128i su = _mm_add_epi32(_mm_set1_epi32(int(us)), stepU);
        const __m128i sv = _mm_add_epi32(_mm_set1_epi32(int(vs)), stepV);
        const __m128i cells =
            _mm_or_si128(_mm_srli_epi32(su, 16), _mm_slli_epi32(_mm_srli_epi32(sv, 16), 16));
        const __m128i at = _mm_madd_epi16(cells, rowAndColumn); // v * stride + u
        const std::uint32_t* p0 = base + _mm_cvtsi128_si32(at);
        const std::uint32_t* p1 = base + _mm_extract_epi32(at, 1);
        const std::uint32_t* p2 = base + _mm_extract_epi32(at, 2);
        const std::uint32_t* p3 = base + _mm_extract_epi32(at, 3);
        const __m128i top01 = _mm_unpacklo_epi64(pairOf(p0), pairOf(p1));
        const __m128i top23 = _mm_unpacklo_epi64(pairOf(p2), pairOf(p3));
        const __m128i bottom01 = _mm_unpacklo_epi64(pairOf(p0 + stride), pairOf(p1 + stride));
        const __m128i bottom23 = _mm_unpacklo_epi64(pairOf(p2 + stride), pairOf(p3 + stride));
        const __m128i any =
            _mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23));
        if (_mm_testz_si128(any, any)) {
            continue;
        }
        // [p00 p10 p00' p10'] -> [p00 p00' p10 p10'] in each half: left and right samples apart.
        const __m256i top =
            _mm256_shuffle_epi32(_mm256_set_m128i(top23, top01), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i bottom =
            _mm256_shuffle_epi32(_mm256_set_m128i(bottom23, bottom01), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i fu = spreadOut(_mm_and_si128(_mm_srli_epi32(su, 8), byteMask));
        const __m256i fv = spreadOut(_mm_and_si128(_mm_srli_epi32(sv, 8), byteMask));
        const __m256i gu = _mm256_sub_epi16(full, fu), gv = _mm256_sub_epi16(full, fv);
        const __m256i upper =
            lerp16x(_mm256_unpacklo_epi8(top, zero), _mm256_unpackhi_epi8(top, zero), gu, fu);
        const __m256i lower =
            lerp16x(_mm256_unpacklo_epi8(bottom, zero), _mm256_unpackhi_epi8(bottom, zero), gu, fu);
        __m256i src = lerp16x(upper, lower, gv, fv);
        if (a8 < 256) {
            src = _mm256_srli_epi16(_mm256_mullo_epi16(src, fade), 8);
        }
        const __m256i alpha = _mm256_shufflehi_epi16(
            _mm256_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m256i dst =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x)));
        __m256i kept = _mm256_mullo_epi16(dst, _mm256_xor_si256(alpha, invert));
        kept = _mm256_mulhi_epu16(_mm256_adds_epu16(kept, half), spread);
        const __m256i clear = _mm256_cmpeq_epi16(alpha, zero);
        const __m256i result = _mm256_blendv_epi8(_mm256_add_epi16(kept, src), dst, clear);
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(result, zero), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(packed));
    }
    return x;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Nearest samples along a row that reads one source row (the picture is not turned) from
// out[xs] to out[xe - 1], starting at U and stepping by dU, every sample inside the row: each
// source pixel is worked out once for the run of target pixels that sample it. The pixels of
// the sample-by-sample loop (a run of an opaque colour is a fill).
void nearestRow(const std::uint32_t* row, std::uint32_t* out, int xs, int xe, std::int64_t U,
                std::int64_t dU, std::uint32_t a8) {
    for (int x = xs; x < xe;) {
        const std::int64_t column = U >> 16;
        // The samples left in this source column: up to the next column's edge.
        const std::int64_t left =
            dU > 0 ? (((column + 1) << 16) - U + dU - 1) / dU : (U - (column << 16)) / -dU + 1;
        const int run = static_cast<int>(std::min<std::int64_t>(left, xe - x));
        std::uint32_t s = row[column];
        if (s != 0) {
            if (a8 < 256) {
                s = scale(s, a8);
            }
            if (s >> 24 == 255) {
                std::fill(out + x, out + x + run, s);
            } else {
                for (int k = 0; k < run; ++k) {
                    over(out[x + k], s);
                }
            }
        }
        x += run;
        U += run * dU;
    }
}

// The range of px (pixel-centre x) where lo <= k * px + c < hi.
void limit(double k, double c, double lo, double hi, double& from, double& to) {
    if (std::fabs(k) < 1e-12) {
        if (!(c >= lo && c < hi)) {
            to = from - 1;
        }
        return;
    }
    double a = (lo - c) / k, b = (hi - c) / k;
    if (a > b) {
        std::swap(a, b);
    }
    from = std::max(from, a);
    to = std::min(to, b);
}

// Where a picture lands: the inverse of its transform (target pixels to source pixels), the
// target pixels its box covers within the clip (end exclusive), and its alpha in 256ths.
struct Cover {
    double det = 0;
    double ia = 0, ib = 0, ic = 0, id = 0, itx = 0, ity = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t a8 = 0;
};

// False when nothing shows: the transform flattens the picture, or its box misses the clip.
bool coverOf(const PixelView& source, const PixelView& target, const BlitClip& clip,
             const Matrix& m, double alpha, Cover& c) {
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        return false;
    }
    c.det = det;
    c.ia = m.d / det, c.ib = -m.b / det, c.ic = -m.c / det, c.id = m.a / det;
    c.itx = (m.c * m.ty - m.d * m.tx) / det;
    c.ity = (m.b * m.tx - m.a * m.ty) / det;
    const Rectangle box = m.transformRect(Rectangle(0, 0, source.width, source.height));
    c.x0 = std::max({clip.x0, 0, static_cast<int>(std::floor(std::max(-1e7, box.x)))});
    c.y0 = std::max({clip.y0, 0, static_cast<int>(std::floor(std::max(-1e7, box.y)))});
    c.x1 = std::min(
        {clip.x1, target.width, static_cast<int>(std::ceil(std::min(1e7, box.right()))) + 1});
    c.y1 = std::min(
        {clip.y1, target.height, static_cast<int>(std::ceil(std::min(1e7, box.bottom()))) + 1});
    if (c.x0 >= c.x1 || c.y0 >= c.y1) {
        return false;
    }
    c.a8 = static_cast<std::uint32_t>(std::lround(std::min(1.0, alpha) * 256));
    return true;
}

bool isWholePixelPlacement(const Matrix& m) {
    return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
           m.ty == std::floor(m.ty);
}

// Whole-pixel placement: a plain copy-over, row by row.
void copyOver(const PixelView& source, PixelView target, const Matrix& m, const Cover& c,
              BitmapBlit::Lanes lanes) {
    const int w = source.width, h = source.height;
    const int ox = static_cast<int>(m.tx), oy = static_cast<int>(m.ty);
    const int xs = std::max(c.x0, ox), xe = std::min(c.x1, ox + w);
    if (xs >= xe) {
        return;
    }
    for (int y = std::max(c.y0, oy); y < std::min(c.y1, oy + h); ++y) {
        overScaled(target.row(y) + xs, source.row(y - oy) + (xs - ox), xe - xs, c.a8, lanes);
    }
}

// The part of a row whose pixel centres sample the picture: out[xs] to out[xe - 1], the first
// sample's place (U, V) in 16.16.
struct Span {
    bool any = false;
    int xs = 0, xe = 0;
    std::int64_t U = 0, V = 0;
};

// Row y's span over [lo, hiU) x [lo, hiV) of the picture.
inline Span rowSpan(const Cover& c, int y, double lo, double hiU, double hiV) {
    constexpr double ONE = 65536.0;
    Span span;
    const double py = y + 0.5;
    const double cu = c.ic * py + c.itx, cv = c.id * py + c.ity;
    double from = c.x0 + 0.5, to = c.x1 - 0.5 + 1e-9;
    limit(c.ia, cu, lo, hiU, from, to);
    limit(c.ib, cv, lo, hiV, from, to);
    if (to < from) {
        return span;
    }
    span.xs = std::max(c.x0, static_cast<int>(std::ceil(from - 0.5)));
    span.xe = std::min(c.x1, static_cast<int>(std::ceil(to - 0.5)));
    if (span.xs >= span.xe) {
        return span;
    }
    const double px = span.xs + 0.5;
    span.U = std::llround((c.ia * px + cu) * ONE);
    span.V = std::llround((c.ib * px + cv) * ONE);
    span.any = true;
    return span;
}

// Nearest samples, row by row: a row that reads one source row (the picture is not turned) a
// run at a time, any other sample by sample.
void nearestRows(const PixelView& source, PixelView target, const Cover& c, std::int64_t dU,
                 std::int64_t dV, BitmapBlit::Lanes lanes) {
    const int w = source.width, h = source.height;
    const std::uint32_t a8 = c.a8;
    for (int y = c.y0; y < c.y1; ++y) {
        const Span span = rowSpan(c, y, 0, w, h);
        if (!span.any) {
            continue;
        }
        const int xs = span.xs, xe = span.xe;
        std::int64_t U = span.U, V = span.V;
        std::uint32_t* out = target.row(y);
        if (lanes != BitmapBlit::Lanes::One && dV == 0 && dU != 0) {
            // Not turned: the row reads one source row, each of its pixels over a run.
            const std::int64_t last = U + (xe - 1 - xs) * dU;
            const std::int64_t iv = V >> 16;
            if (iv >= 0 && iv < h && std::min(U, last) >= 0 && (std::max(U, last) >> 16) < w) {
                nearestRow(source.row(static_cast<int>(iv)), out, xs, xe, U, dU, a8);
                continue;
            }
        }
        for (int x = xs; x < xe; ++x, U += dU, V += dV) {
            const int iu = std::clamp(static_cast<int>(U >> 16), 0, w - 1);
            const int iv = std::clamp(static_cast<int>(V >> 16), 0, h - 1);
            std::uint32_t s = source.row(iv)[iu];
            if (s == 0) {
                continue;
            }
            if (a8 < 256) {
                s = scale(s, a8);
            }
            over(out[x], s);
        }
    }
}

// Taken several at a time, bilinear samples read a small picture through a copy with a clear
// border, so that the samples that fade out past its edges need no care: outside the picture
// is nothing, as in the border. Sample places move by that pixel (`bias`, 16.16).
PixelView paddedPicture(const PixelView& source, const Cover& c, BitmapBlit::Lanes lanes,
                        std::int64_t& bias) {
    const int w = source.width, h = source.height;
    bias = 0;
    if (lanes == BitmapBlit::Lanes::One || std::fabs(c.det) < 1 ||
        static_cast<long>(w) * h > PADDED_MAX_PIXELS) {
        return source;
    }
    thread_local std::vector<std::uint32_t> padded;
    const int pw = w + 2;
    padded.assign(static_cast<size_t>(pw) * (h + 2), 0);
    for (int y = 0; y < h; ++y) {
        std::memcpy(padded.data() + static_cast<size_t>(y + 1) * pw + 1, source.row(y),
                    static_cast<size_t>(w) * 4);
    }
    bias = 65536;
    return {padded.data(), pw, h + 2, pw};
}

// Bilinear samples, row by row, from `pic` (the picture or its padded copy, `bias` into it):
// two or four at a time where their blocks lie inside it, the edges one at a time. They reach
// half a pixel past the picture (`w` x `h`), fading to nothing.
void bilinearRows(const PixelView pic, std::int64_t bias, int w, int h, PixelView target,
                  const Cover& c, std::int64_t dU, std::int64_t dV, BitmapBlit::Lanes lanes) {
    const std::uint32_t a8 = c.a8;
    const int pw = pic.width, ph = pic.height;
#if defined(SALTVANE_BLIT_AVX2)
    const bool quads = lanes == BitmapBlit::Lanes::Four && pw <= 16384 && ph <= 16384 &&
                       pic.stride < 32768 && std::llabs(dU) < (1 << 28) &&
                       std::llabs(dV) < (1 << 28);
#endif
    for (int y = c.y0; y < c.y1; ++y) {
        const Span span = rowSpan(c, y, -0.5, w + 0.5, h + 0.5);
        if (!span.any) {
            continue;
        }
        const int xs = span.xs, xe = span.xe;
        std::int64_t U = span.U, V = span.V;
        std::uint32_t* out = target.row(y);
        U += bias, V += bias;
        // One sample at (U, V) laid over out[x].
        auto sample = [&](int x, std::int64_t U, std::int64_t V) {
            const std::int64_t us = U - 32768, vs = V - 32768;
            const int u0 = static_cast<int>(us >> 16), v0 = static_cast<int>(vs >> 16);
            const std::uint32_t fu = static_cast<std::uint32_t>((us >> 8) & 0xFF);
            const std::uint32_t fv = static_cast<std::uint32_t>((vs >> 8) & 0xFF);
            std::uint32_t p00, p10, p01, p11;
            if (u0 >= 0 && v0 >= 0 && u0 + 1 < pw && v0 + 1 < ph) {
                const std::uint32_t* r0 = pic.row(v0) + u0;
                const std::uint32_t* r1 = r0 + pic.stride;
                p00 = r0[0], p10 = r0[1], p01 = r1[0], p11 = r1[1];
            } else {
                auto at = [&](int u, int v) {
                    return (u >= 0 && v >= 0 && u < pw && v < ph) ? pic.row(v)[u] : 0u;
                };
                p00 = at(u0, v0), p10 = at(u0 + 1, v0), p01 = at(u0, v0 + 1),
                p11 = at(u0 + 1, v0 + 1);
            }
            if ((p00 | p10 | p01 | p11) == 0) {
                return;
            }
            std::uint32_t s = lerp(lerp(p00, p10, fu), lerp(p01, p11, fu), fv);
            if (a8 < 256) {
                s = scale(s, a8);
            }
            over(out[x], s);
        };
        int x = xs;
#if defined(__SSE2__)
        // Four or two pixels at a time where all their samples' blocks lie inside the picture;
        // the edges (where samples fade out past the picture) one at a time.
        while (lanes != BitmapBlit::Lanes::One && x + 2 <= xe) {
#if defined(SALTVANE_BLIT_AVX2)
            if (quads && x + 4 <= xe) {
                const int stop = bilinearQuads(pic, out, x, xe, U, V, dU, dV, a8);
                if (stop != x) {
                    x = stop;
                    continue;
                }
            }
#endif
            const std::int64_t usA = U - 32768, vsA = V - 32768;
            const std::int64_t usB = usA + dU, vsB = vsA + dV;
            const int uA = static_cast<int>(usA >> 16), vA = static_cast<int>(vsA >> 16);
            const int uB = static_cast<int>(usB >> 16), vB = static_cast<int>(vsB >> 16);
            if (uA < 0 || vA < 0 || uA + 1 >= pw || vA + 1 >= ph || uB < 0 || vB < 0 ||
                uB + 1 >= pw || vB + 1 >= ph) {
                sample(x, U, V);
                ++x, U += dU, V += dV;
                continue;
            }
            const std::uint32_t* a = pic.row(vA) + uA;
            const std::uint32_t* b = pic.row(vB) + uB;
            const __m128i topA = pairOf(a), bottomA = pairOf(a + pic.stride);
            const __m128i topB = pairOf(b), bottomB = pairOf(b + pic.stride);
            const __m128i any =
                _mm_or_si128(_mm_or_si128(topA, bottomA), _mm_or_si128(topB, bottomB));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) != 0xFFFF) {
                bilinearPair(out + x, topA, bottomA, topB, bottomB,
                             static_cast<std::uint32_t>((usA >> 8) & 0xFF),
                             static_cast<std::uint32_t>((vsA >> 8) & 0xFF),
                             static_cast<std::uint32_t>((usB >> 8) & 0xFF),
                             static_cast<std::uint32_t>((vsB >> 8) & 0xFF), a8);
            }
            x += 2, U += 2 * dU, V += 2 * dV;
        }
#endif
        for (; x < xe; ++x, U += dU, V += dV) {
            sample(x, U, V);
        }
    }
}

void drawPicture(const PixelView& source, PixelView target, const BlitClip& clip, const Matrix& m,
                 double alpha, bool bilinear, BitmapBlit::Lanes lanes) {
    if (source.empty() || target.empty() || !(alpha > 0)) {
        return;
    }
    Cover c;
    if (!coverOf(source, target, clip, m, alpha, c)) {
        return;
    }
    if (isWholePixelPlacement(m)) {
        copyOver(source, target, m, c, lanes);
        return;
    }
    constexpr double ONE = 65536.0;
    const std::int64_t dU = std::llround(c.ia * ONE), dV = std::llround(c.ib * ONE);
    if (!bilinear) {
        nearestRows(source, target, c, dU, dV, lanes);
        return;
    }
    std::int64_t bias = 0;
    const PixelView pic = paddedPicture(source, c, lanes, bias);
    bilinearRows(pic, bias, source.width, source.height, target, c, dU, dV, lanes);
}
} // namespace

void BitmapBlit::drawBlocks(const PixelView& source, PixelView target, const BlitClip& clip, int x,
                            int y, int kx, int ky, double alpha) {
    if (source.empty() || target.empty() || kx < 1 || ky < 1 || !(alpha > 0)) {
        return;
    }
    const long right = x + static_cast<long>(source.width) * kx;
    const long bottom = y + static_cast<long>(source.height) * ky;
    const int x0 = std::max({clip.x0, 0, x});
    const int y0 = std::max({clip.y0, 0, y});
    const int x1 = static_cast<int>(std::min<long>({clip.x1, target.width, right}));
    const int y1 = static_cast<int>(std::min<long>({clip.y1, target.height, bottom}));
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // As coverOf() rounds the alpha, and the same loop as a whole-pixel copy lays a row with.
    const std::uint32_t a8 = static_cast<std::uint32_t>(std::lround(std::min(1.0, alpha) * 256));
    const Lanes lanes =
        has(Lanes::Four) ? Lanes::Four : (has(Lanes::Two) ? Lanes::Two : Lanes::One);
    // A row of blocks is written out once for the ky target rows that show it.
    thread_local std::vector<std::uint32_t> row;
    row.resize(static_cast<size_t>(x1 - x0));
    int written = -1;
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = (ty - y) / ky;
        if (sy != written) {
            const std::uint32_t* in = source.row(sy);
            int sx = (x0 - x) / kx;
            for (int tx = x0; tx < x1; ++sx) {
                const int end =
                    static_cast<int>(std::min<long>(x1, x + static_cast<long>(sx + 1) * kx));
                std::fill(row.data() + (tx - x0), row.data() + (end - x0), in[sx]);
                tx = end;
            }
            written = sy;
        }
        overScaled(target.row(ty) + x0, row.data(), x1 - x0, a8, lanes);
    }
}

bool BitmapBlit::has(Lanes lanes) {
    switch (lanes) {
    case Lanes::One:
        return true;
    case Lanes::Two:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case Lanes::Four:
#if defined(SALTVANE_BLIT_AVX2) && defined(__SSE2__)
        return hasAvx2();
#else
        return false;
#endif
    }
    return false;
}

void BitmapBlit::draw(const PixelView& source, PixelView target, const BlitClip& clip,
                      const Matrix& toTarget, double alpha, bool bilinear) {
    draw(source, target, clip, toTarget, alpha, bilinear,
         has(Lanes::Four) ? Lanes::Four : Lanes::Two);
}

void BitmapBlit::draw(const PixelView& source, PixelView target, const BlitClip& clip,
                      const Matrix& toTarget, double alpha, bool bilinear, Lanes lanes) {
    if (!has(lanes)) {
        lanes = has(Lanes::Two) ? Lanes::Two : Lanes::One;
    }
    drawPicture(source, target, clip, toTarget, alpha, bilinear, lanes);
}

} // namespace platform::render
