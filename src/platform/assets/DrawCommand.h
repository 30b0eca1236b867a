// One step of a shape symbol's vector drawing, replayed onto a fresh Graphics per instance.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct DrawCommand {
    enum class Op {
        Fill,           // colour, alpha
        LinearGradient, // colours, alphas, ratios; n = angle, x, y, w, h of the gradient box
        RadialGradient, // colours, alphas, ratios; n = x, y, w, h
        Line,           // n = thickness; colour, alpha
        NoLine,
        MoveTo,
        LineTo,
        CurveTo,
        Rect,
        RoundRect, // n = x, y, w, h, corner diameter
        Circle,
        Ellipse,
        Poly, // n = x0, y0, x1, y1, ...
        End,
    };
    Op op = Op::End;
    std::vector<double> n;
    std::vector<std::uint32_t> colours;
    std::vector<double> alphas;
    std::vector<double> ratios;
};

} // namespace platform
