// The drawing commands a Graphics records, as plain data: the renderer replays them, and the
// display side computes bounds and hit tests from the same list.
#pragma once

#include "platform/geom/Matrix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class BitmapData;

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class LineCaps { Round, None, Square };
enum class LineJoints { Round, Bevel, Miter };

struct SolidFill {
    std::uint32_t color = 0; // 0xRRGGBB
    double alpha = 1;
};

struct GradientFill {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors; // 0xRRGGBB each
    std::vector<double> alphas;        // 0..1 each
    std::vector<double> ratios;        // 0..255 each, ascending
    // Maps the gradient square (-819.2..819.2 on both axes) into the shape's space; the
    // identity when none was given.
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    double focalPointRatio = 0; // radial only: -1..1 along the gradient's x axis
};

struct BitmapFill {
    std::shared_ptr<BitmapData> bitmap;
    Matrix matrix; // bitmap pixels into the shape's space
    bool repeat = true;
    bool smooth = false;
};

struct EndFill {};

struct LineStyle {
    // NaN thickness means no line (lineStyle() with no arguments). 0 is a hairline.
    double thickness = 0;
    std::uint32_t color = 0;
    double alpha = 1;
    bool pixelHinting = false;
    LineCaps caps = LineCaps::Round;
    LineJoints joints = LineJoints::Round;
    double miterLimit = 3;
    bool hasLine() const { return thickness == thickness; }
};

struct MoveTo {
    double x, y;
};
struct LineTo {
    double x, y;
};
struct CurveTo { // quadratic Bezier
    double controlX, controlY, anchorX, anchorY;
};
struct DrawRect {
    double x, y, width, height;
};
struct DrawRoundRect { // ellipse size of the corners; 0 gives square corners
    double x, y, width, height, ellipseWidth, ellipseHeight;
};
struct DrawCircle {
    double x, y, radius;
};
struct DrawEllipse { // in the bounding box
    double x, y, width, height;
};

using GraphicsCommand =
    std::variant<SolidFill, GradientFill, BitmapFill, EndFill, LineStyle, MoveTo, LineTo, CurveTo,
                 DrawRect, DrawRoundRect, DrawCircle, DrawEllipse>;

} // namespace platform
