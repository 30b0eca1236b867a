// Graphics replay. Quadratic curves become cubic ones; a thickness-0 line is one device pixel
// wide at any scale, as hairlines are.
#include "platform/render/GraphicsPainter.h"

#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <optional>
#include <variant>

namespace platform::render {

namespace {
// Turns a list of drawing commands into cairo fills and strokes. paint() hands the commands to a
// Replayer, which keeps a pen position and gathers the same geometry into two paths, one for the
// open fill and one for the current line style. Nothing reaches cairo until a fill ends, the line
// style changes or the commands run out; then the fill is painted first and its lines on top.
// Colours, gradients and bitmaps become cairo sources at that moment, and a mask is drawn with
// solid and gradient colours at full opacity.
struct PathOp {
    enum Kind { Move, Line, Curve, Close } kind;
    // Move and Line use the first pair alone. Curve uses two control points and then its end
    // point, and Close uses none.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

using Path = std::vector<PathOp>;
using Fill = std::variant<SolidFill, GradientFill, BitmapFill>;

void setMatrix(cairo_matrix_t& out, const Matrix& m) {
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
}

void replay(cairo_t* cr, const Path& path) {
    // Drops whatever path the context still holds. The new path is left current for the caller to
    // fill or stroke, which consumes it.
    cairo_new_path(cr);
    for (const PathOp& op : path) {
        switch (op.kind) {
        case PathOp::Move:
            cairo_move_to(cr, op.x1, op.y1);
            break;
        case PathOp::Line:
            cairo_line_to(cr, op.x1, op.y1);
            break;
        case PathOp::Curve:
            cairo_curve_to(cr, op.x1, op.y1, op.x2, op.y2, op.x3, op.y3);
            break;
        case PathOp::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

double channel(std::uint32_t rgb, int shift) {
    return ((rgb >> shift) & 0xFF) / 255.0;
}

cairo_pattern_t* gradientPattern(const GradientFill& g, bool opaque) {
    // The gradient is laid out in a square centred on the origin, from -half to half, and the
    // pattern matrix set below places it in the shape.
    const double half = Matrix::GRADIENT_SQUARE / 2;
    cairo_pattern_t* p = nullptr;
    if (g.type == GradientType::Linear) {
        p = cairo_pattern_create_linear(-half, 0, half, 0);
    } else {
        const double focal = std::clamp(g.focalPointRatio, -1.0, 1.0) * half;
        // The gradient runs from a point of radius 0 at the focal position to the full circle
        // around the centre. A ratio of 1 or -1 puts that point on the circle's edge.
        p = cairo_pattern_create_radial(focal, 0, 0, 0, 0, half);
    }
    // Lists of unequal length are cut to the shortest, so no index runs past an end.
    const size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    for (size_t i = 0; i < n; ++i) {
        const std::uint32_t c = g.colors[i];
        // Ratios of 0..255 become cairo offsets of 0..1, so 51 lands at 0.2.
        cairo_pattern_add_color_stop_rgba(p, std::clamp(g.ratios[i], 0.0, 255.0) / 255.0,
                                          channel(c, 16), channel(c, 8), channel(c, 0),
                                          opaque ? 1.0 : std::clamp(g.alphas[i], 0.0, 1.0));
    }
    switch (g.spread) {
    case SpreadMethod::Pad:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        break;
    case SpreadMethod::Reflect:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
        break;
    case SpreadMethod::Repeat:
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        break;
    }
    // The gradient matrix maps the gradient square into the shape; cairo wants the reverse.
    Matrix inverse = g.matrix;
    inverse.invert();
    cairo_matrix_t cm;
    setMatrix(cm, inverse);
    cairo_pattern_set_matrix(p, &cm);
    // The caller owns the pattern and must destroy it.
    return p;
}

// The pen moves even when neither a fill nor a line is open, since whichever starts next begins
// there. Each drawing command must therefore leave the pen at its end point.
class Replayer {
public:
    Replayer(cairo_t* c, bool smooth, bool mask) : cr(c), smoothBitmaps(smooth), asMask(mask) {}

    void run(const std::vector<GraphicsCommand>& commands) {
        for (const GraphicsCommand& command : commands) {
            // The overload of `on` is picked by the command's type, so a new kind of command needs
            // an overload here.
            std::visit([this](const auto& c) { on(c); }, command);
        }
        // The commands may stop with a fill still open. endFill() returns at once when there is
        // none, so the lines need a flush of their own.
        endFill();
        flushLines();
    }

private:
    void on(const SolidFill& f) { startFill(f); }
    void on(const GradientFill& f) { startFill(f); }
    void on(const BitmapFill& f) { startFill(f); }
    void on(const EndFill&) { endFill(); }
    void on(const LineStyle& s) {
        // Must come before `line` is replaced, as the gathered segments are stroked with the style
        // stored there.
        flushLines();
        line = s.hasLine() ? std::optional<LineStyle>(s) : std::nullopt;
        // A new style starts its lines where the pen is.
        if (line) {
            linePath.push_back({PathOp::Move, penX, penY});
        }
    }
    void on(const MoveTo& m) {
        penX = m.x;
        penY = m.y;
        add({PathOp::Move, m.x, m.y});
    }
    void on(const LineTo& l) {
        ensureStarted();
        add({PathOp::Line, l.x, l.y});
        penX = l.x;
        penY = l.y;
    }
    void on(const CurveTo& q) {
        ensureStarted();
        // The quadratic's control point, raised to the two cubic ones.
        const double c1x = penX + 2.0 / 3.0 * (q.controlX - penX);
        const double c1y = penY + 2.0 / 3.0 * (q.controlY - penY);
        const double c2x = q.anchorX + 2.0 / 3.0 * (q.controlX - q.anchorX);
        const double c2y = q.anchorY + 2.0 / 3.0 * (q.controlY - q.anchorY);
        add({PathOp::Curve, c1x, c1y, c2x, c2y, q.anchorX, q.anchorY});
        penX = q.anchorX;
        penY = q.anchorY;
    }
    void on(const DrawRect& r) {
        shape({{PathOp::Move, r.x, r.y},
               {PathOp::Line, r.x + r.width, r.y},
               {PathOp::Line, r.x + r.width, r.y + r.height},
               {PathOp::Line, r.x, r.y + r.height},
               {PathOp::Close}});
    }
    void on(const DrawRoundRect& r) {
        double ew = r.ellipseWidth, eh = r.ellipseHeight;
        // True for NaN alone: a missing ellipse height takes the width's value.
        if (!(eh == eh)) {
            eh = ew;
        }
        // A corner cannot take more than half a side: width 10 with ellipse width 30 gives a
        // radius of 5, and the two corners meet in the middle.
        const double rx = std::clamp(ew / 2, 0.0, std::fabs(r.width) / 2);
        const double ry = std::clamp(eh / 2, 0.0, std::fabs(r.height) / 2);
        if (rx <= 0 || ry <= 0) {
            on(DrawRect{r.x, r.y, r.width, r.height});
            return;
        }
        Path p;
        const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        const double k = 0.5522847498; // cubic approximation of a quarter ellipse
        p.push_back({PathOp::Move, x0 + rx, y0});
        p.push_back({PathOp::Line, x1 - rx, y0});
        p.push_back({PathOp::Curve, x1 - rx + k * rx, y0, x1, y0 + ry - k * ry, x1, y0 + ry});
        p.push_back({PathOp::Line, x1, y1 - ry});
        p.push_back({PathOp::Curve, x1, y1 - ry + k * ry, x1 - rx + k * rx, y1, x1 - rx, y1});
        p.push_back({PathOp::Line, x0 + rx, y1});
        p.push_back({PathOp::Curve, x0 + rx - k * rx, y1, x0, y1 - ry + k * ry, x0, y1 - ry});
        p.push_back({PathOp::Line, x0, y0 + ry});
        p.push_back({PathOp::Curve, x0, y0 + ry - k * ry, x0 + rx - k * rx, y0, x0 + rx, y0});
        p.push_back({PathOp::Close});
        shape(p);
    }
    void on(const DrawCircle& c) { ellipse(c.x, c.y, c.radius, c.radius); }
    void on(const DrawEllipse& e) {
        // The command gives a bounding box, the helper wants centre and radii: x 10 and width 40
        // become centre 30 and radius 20.
        ellipse(e.x + e.width / 2, e.y + e.height / 2, e.width / 2, e.height / 2);
    }

    void ellipse(double cx, double cy, double rx, double ry) {
        const double k = 0.5522847498;
        // Four quarter arcs, starting and ending at the rightmost point, which is also where the
        // pen is left.
        shape({{PathOp::Move, cx + rx, cy},
               {PathOp::Curve, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry},
               {PathOp::Curve, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy},
               {PathOp::Curve, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry},
               {PathOp::Curve, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy},
               {PathOp::Close}});
    }

    // A closed shape: its own sub-path for the fill and for the line.
    void shape(const Path& p) {
        for (const PathOp& op : p) {
            add(op);
        }
        // Closing returns to the first point, so the pen does too. The path must not be empty and
        // must begin with a Move.
        penX = p.front().x1;
        penY = p.front().y1;
    }

    void ensureStarted() {
        // Without a starting point cairo treats a line as a plain move, and the first segment
        // would vanish.
        if (fill && fillPath.empty()) {
            fillPath.push_back({PathOp::Move, penX, penY});
        }
        if (line && linePath.empty()) {
            linePath.push_back({PathOp::Move, penX, penY});
        }
    }

    void add(const PathOp& op) {
        // Fill and line receive the same operation, so the outline follows the filled edge
        // exactly.
        if (fill) {
            fillPath.push_back(op);
        }
        if (line) {
            linePath.push_back(op);
        }
    }

    void startFill(const Fill& f) {
        // Paints the fill already open before its path and style are overwritten.
        endFill();
        fill = f;
        fillPath.clear();
        // A fill starts where the pen is.
        fillPath.push_back({PathOp::Move, penX, penY});
    }

    void endFill() {
        if (!fill) {
            return;
        }
        // The path starts with one Move of its own, so a single entry means nothing was drawn
        // since the fill began.
        if (fillPath.size() > 1) {
            replay(cr, fillPath);
            // Overlapping sub-paths of one fill cut holes in each other: a circle drawn inside a
            // rectangle leaves an opening.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            paintFill(*fill);
        }
        fill.reset();
        fillPath.clear();
        // Lines drawn with the fill go on top of it.
        flushLines();
        // The flush emptied the path but kept the style, so lines drawn after the fill carry on
        // from the pen.
        if (line) {
            linePath.push_back({PathOp::Move, penX, penY});
        }
    }

    void paintFill(const Fill& f) {
        if (const auto* s = std::get_if<SolidFill>(&f)) {
            // A fully transparent fill still counts in a mask, where the shape matters and not its
            // alpha. Otherwise the path is dropped by hand, since no cairo_fill consumes it.
            if (s->alpha <= 0 && !asMask) {
                cairo_new_path(cr);
                return;
            }
            cairo_set_source_rgba(cr, channel(s->color, 16), channel(s->color, 8),
                                  channel(s->color, 0), asMask ? 1.0 : std::min(1.0, s->alpha));
            cairo_fill(cr);
        } else if (const auto* g = std::get_if<GradientFill>(&f)) {
            cairo_pattern_t* p = gradientPattern(*g, asMask);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            // The context holds its own reference to the pattern, so this releases only the one
            // created here.
            cairo_pattern_destroy(p);
        } else if (const auto* b = std::get_if<BitmapFill>(&f)) {
            // The surface shares the bitmap's pixels, so the bitmap must stay alive and in place
            // while the context can still draw from it. Mask mode does not change a bitmap fill:
            // its own alpha still counts.
            cairo_surface_t* s = b->bitmap ? GraphicsPainter::wrap(*b->bitmap) : nullptr;
            if (!s) {
                cairo_new_path(cr);
                return;
            }
            cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
            // Outside an unrepeated picture its edge pixels carry on.
            cairo_pattern_set_extend(p, b->repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            // Either the fill's own flag or the painter's setting is enough to turn smoothing on.
            cairo_pattern_set_filter(p, (b->smooth || smoothBitmaps) ? CAIRO_FILTER_BILINEAR
                                                                     : CAIRO_FILTER_NEAREST);
            // Cairo's pattern matrix goes from the shape to the picture, the opposite way to the
            // fill's matrix.
            Matrix inverse = b->matrix;
            inverse.invert();
            cairo_matrix_t cm;
            setMatrix(cm, inverse);
            cairo_pattern_set_matrix(p, &cm);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_surface_destroy(s);
        }
    }

    void flushLines() {
        // A lone Move has no segment to stroke.
        if (line && linePath.size() > 1) {
            replay(cr, linePath);
            const LineStyle& s = *line;
            double width = s.thickness;
            if (width <= 0) {
                double dx = 1, dy = 0;
                // One device pixel along x is measured in user units: under a uniform scale of 4
                // the width becomes 0.25, which is drawn as one pixel again. Positive widths are
                // left to scale with the drawing.
                cairo_device_to_user_distance(cr, &dx, &dy);
                width = std::hypot(dx, dy);
            }
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, s.caps == LineCaps::Round  ? CAIRO_LINE_CAP_ROUND
                                   : s.caps == LineCaps::None ? CAIRO_LINE_CAP_BUTT
                                                              : CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(cr, s.joints == LineJoints::Round   ? CAIRO_LINE_JOIN_ROUND
                                    : s.joints == LineJoints::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                    : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, std::max(1.0, s.miterLimit));
            cairo_set_source_rgba(cr, channel(s.color, 16), channel(s.color, 8),
                                  channel(s.color, 0),
                                  asMask ? 1.0 : std::clamp(s.alpha, 0.0, 1.0));
            cairo_stroke(cr);
        }
        // Cleared even if nothing was stroked, while `line` stays set. Callers that go on with the
        // same style must add a new starting Move.
        linePath.clear();
    }

    cairo_t* cr;
    bool smoothBitmaps;
    bool asMask;
    // Empty while no fill is open; add() then leaves `fillPath` alone.
    std::optional<Fill> fill;
    std::optional<LineStyle> line;
    Path fillPath;
    Path linePath;
    double penX = 0, penY = 0;
};
} // namespace

void GraphicsPainter::paint(cairo_t* cr, const Graphics& graphics, bool smoothBitmaps,
                            bool asMask) {
    // Keeps the fill rule, line settings and source set during the replay from reaching the
    // caller. The restore also lets go of the last source, which may refer to a bitmap's pixels.
    cairo_save(cr);
    // A fresh replayer for each call, so the pen starts at (0, 0) with no fill or line.
    Replayer(cr, smoothBitmaps, asMask).run(graphics.commands());
    cairo_restore(cr);
}

cairo_surface_t* GraphicsPainter::wrap(const BitmapData& data) {
    // An empty bitmap gives null, which paintFill() takes as nothing to paint.
    if (!data.data() || data.width() <= 0 || data.height() <= 0) {
        return nullptr;
    }
    // cairo only reads through this surface, but its API takes a mutable pointer.
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(data.data()));
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        pixels, CAIRO_FORMAT_ARGB32, data.width(), data.height(), data.stride());
    // Cairo reports failure, such as a stride it does not accept, through an error surface rather
    // than a null pointer, so the status has to be checked.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // The caller destroys the surface; the pixels remain the bitmap's.
    return s;
}

} // namespace platform::render
