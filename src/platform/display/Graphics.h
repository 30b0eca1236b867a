// Vector drawing of a Shape or Sprite, kept as a list of commands.
//
// Filling follows the even-odd rule: each begin*Fill starts a fill that collects the following
// paths (moveTo/lineTo/curveTo and the draw* shapes) until endFill or the next fill; every
// path is closed for filling. Lines follow lineStyle and are drawn along the same paths.
// A fill at alpha 0 is invisible but still counts for hit testing.
#pragma once

#include "platform/display/GraphicsCommand.h"
#include "platform/geom/Rectangle.h"

#include <limits>
#include <memory>
#include <vector>

namespace platform {

class Graphics {
public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const Matrix* matrix = nullptr, SpreadMethod spread = SpreadMethod::Pad,
                           double focalPointRatio = 0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix = nullptr,
                         bool repeat = true, bool smooth = false);
    void endFill();
    // lineStyle() with no thickness (NaN) turns lines off.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(),
                   std::uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   LineCaps caps = LineCaps::Round, LineJoints joints = LineJoints::Round,
                   double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Copies another drawing's commands (shared bitmaps stay shared).
    void copyFrom(const Graphics& other);

    const std::vector<GraphicsCommand>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }
    // Changes whenever the commands change (a look stamp, see LookVersion.h).
    std::uint64_t version() const { return version_; }

    // Bounds of everything drawn, lines included (half their thickness outside the path).
    Rectangle bounds() const;
    // Whether the point is inside a fill (even-odd) or on a line.
    bool hitTest(double x, double y) const;

private:
    struct Geometry;
    struct GeometryBuilder;
    void changed();
    const Geometry& geometry() const;

    std::vector<GraphicsCommand> commands_;
    std::uint64_t version_ = 0;
    mutable std::unique_ptr<Geometry> geometry_;
};

} // namespace platform
