// Span-based transformed blit with 16.16 fixed-point stepping and premultiplied "over".
#include "platform/render/BitmapBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::render {

namespace {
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

// `n` pixels of `in`, scaled by a8 (0..256), laid over `out`: the arithmetic of scale() and
// over(), four pixels at a time where SSE2 is there.
void overScaled(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a8) {
    int i = 0;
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
    for (; i + 4 <= n; i += 4) {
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
} // namespace

void BitmapBlit::draw(const PixelView& source, PixelView target, const BlitClip& clip,
                      const Matrix& m, double alpha, bool bilinear) {
    if (source.empty() || target.empty() || !(alpha > 0)) {
        return;
    }
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        return;
    }
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = (m.c * m.ty - m.d * m.tx) / det;
    const double ity = (m.b * m.tx - m.a * m.ty) / det;
    const Rectangle box = m.transformRect(Rectangle(0, 0, source.width, source.height));
    const int x0 = std::max({clip.x0, 0, static_cast<int>(std::floor(std::max(-1e7, box.x)))});
    const int y0 = std::max({clip.y0, 0, static_cast<int>(std::floor(std::max(-1e7, box.y)))});
    const int x1 = std::min(
        {clip.x1, target.width, static_cast<int>(std::ceil(std::min(1e7, box.right()))) + 1});
    const int y1 = std::min(
        {clip.y1, target.height, static_cast<int>(std::ceil(std::min(1e7, box.bottom()))) + 1});
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::uint32_t a8 = static_cast<std::uint32_t>(std::lround(std::min(1.0, alpha) * 256));
    const int w = source.width, h = source.height;
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
        m.ty == std::floor(m.ty)) {
        // Whole-pixel placement: a plain copy-over, row by row.
        const int ox = static_cast<int>(m.tx), oy = static_cast<int>(m.ty);
        const int xs = std::max(x0, ox), xe = std::min(x1, ox + w);
        if (xs >= xe) {
            return;
        }
        for (int y = std::max(y0, oy); y < std::min(y1, oy + h); ++y) {
            overScaled(target.row(y) + xs, source.row(y - oy) + (xs - ox), xe - xs, a8);
        }
        return;
    }
    // Bilinear samples reach half a pixel past the picture, fading to nothing.
    const double lo = bilinear ? -0.5 : 0, hiU = bilinear ? w + 0.5 : w,
                 hiV = bilinear ? h + 0.5 : h;
    constexpr double ONE = 65536.0;
    const std::int64_t dU = std::llround(ia * ONE), dV = std::llround(ib * ONE);
    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        const double cu = ic * py + itx, cv = id * py + ity;
        double from = x0 + 0.5, to = x1 - 0.5 + 1e-9;
        limit(ia, cu, lo, hiU, from, to);
        limit(ib, cv, lo, hiV, from, to);
        if (to < from) {
            continue;
        }
        const int xs = std::max(x0, static_cast<int>(std::ceil(from - 0.5)));
        const int xe = std::min(x1, static_cast<int>(std::ceil(to - 0.5)));
        if (xs >= xe) {
            continue;
        }
        std::uint32_t* out = target.row(y);
        const double px = xs + 0.5;
        std::int64_t U = std::llround((ia * px + cu) * ONE);
        std::int64_t V = std::llround((ib * px + cv) * ONE);
        if (!bilinear) {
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
            continue;
        }
        for (int x = xs; x < xe; ++x, U += dU, V += dV) {
            const std::int64_t us = U - 32768, vs = V - 32768;
            const int u0 = static_cast<int>(us >> 16), v0 = static_cast<int>(vs >> 16);
            const std::uint32_t fu = static_cast<std::uint32_t>((us >> 8) & 0xFF);
            const std::uint32_t fv = static_cast<std::uint32_t>((vs >> 8) & 0xFF);
            std::uint32_t p00, p10, p01, p11;
            if (u0 >= 0 && v0 >= 0 && u0 + 1 < w && v0 + 1 < h) {
                const std::uint32_t* r0 = source.row(v0) + u0;
                const std::uint32_t* r1 = r0 + source.stride;
                p00 = r0[0], p10 = r0[1], p01 = r1[0], p11 = r1[1];
            } else {
                auto at = [&](int u, int v) {
                    return (u >= 0 && v >= 0 && u < w && v < h) ? source.row(v)[u] : 0u;
                };
                p00 = at(u0, v0), p10 = at(u0 + 1, v0), p01 = at(u0, v0 + 1),
                p11 = at(u0 + 1, v0 + 1);
            }
            if ((p00 | p10 | p01 | p11) == 0) {
                continue;
            }
            std::uint32_t s = lerp(lerp(p00, p10, fu), lerp(p01, p11, fu), fv);
            if (a8 < 256) {
                s = scale(s, a8);
            }
            over(out[x], s);
        }
    }
}

} // namespace platform::render
