// Drawing commands, and the flattened geometry behind bounds and hit tests.
#include "platform/display/Graphics.h"

#include "platform/display/LookVersion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
using Polygon = std::vector<Point>;

// An outline flattened to straight segments. When closed is set, the edge from the last point back
// to the first is implied, not stored.
struct Stroke {
    Polygon points;
    double halfWidth;
    bool closed;
};

// Segments for a curve or arc, enough for hit tests at the usual sizes.
int segmentsFor(double size) {
    // Roughly one segment per 3 units of length: 60 gives 20, while anything up to 24 gives the
    // minimum of 8.
    return std::clamp(static_cast<int>(std::ceil(size / 3)), 8, 128);
}

// For a radius of 10 the circumference is about 62.8, which asks for 21 segments; the integer
// rounding (21 + 3) / 4 * 4 makes that 24.
void addEllipse(Polygon& out, double cx, double cy, double rx, double ry) {
    // A multiple of 4, so the extremes are vertices and the bounds come out exact.
    const int n =
        (segmentsFor(std::max(std::fabs(rx), std::fabs(ry)) * 2 * std::numbers::pi) + 3) / 4 * 4;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}

void addRoundRect(Polygon& out, double x, double y, double w, double h, double ew, double eh) {
    // ew and eh are full corner diameters, so they are halved, then capped at half the side so
    // opposite corners cannot overlap. A 100 by 20 rectangle with 40 by 40 corners gets rx 20 and
    // ry 10.
    double rx = std::min(std::fabs(ew) / 2, std::fabs(w) / 2);
    double ry = std::min(std::fabs(eh) / 2, std::fabs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        out.insert(out.end(), {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        return;
    }
    const int n = std::max(2, segmentsFor(std::max(rx, ry) * std::numbers::pi / 2) / 4);
    // Corner centres, clockwise from the top right, each sweeping a quarter turn.
    const double cxs[4] = {x + w - rx, x + w - rx, x + rx, x + rx};
    const double cys[4] = {y + ry, y + h - ry, y + h - ry, y + ry};
    for (int corner = 0; corner < 4; ++corner) {
        const double start = -std::numbers::pi / 2 + corner * std::numbers::pi / 2;
        // Both ends of the quarter turn are included, so the straight sides arise by joining one
        // corner's last point to the next corner's first.
        for (int i = 0; i <= n; ++i) {
            const double t = start + (std::numbers::pi / 2) * i / n;
            out.push_back({cxs[corner] + rx * std::cos(t), cys[corner] + ry * std::sin(t)});
        }
    }
}

// Counts how many edges a ray going right from the point crosses, over all polygons of one fill
// together. With squares 0..10 and 2..8 in the same fill, the point (5, 5) crosses two edges and
// is outside: the inner square cuts a hole.
bool insideEvenOdd(const std::vector<Polygon>& polys, double px, double py) {
    bool inside = false;
    for (const auto& poly : polys) {
        const size_t n = poly.size();
        if (n < 3) {
            continue;
        }
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = poly[i];
            const Point& b = poly[j];
            // Comparing both ends with the same strict test counts a shared vertex consistently
            // and skips horizontal edges, so the division never sees b.y equal to a.y.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// Squared distance from p to the nearest point of the segment, which saves a square root. For p
// (5, 3) and a segment from (0, 0) to (10, 0), t is 0.5 and the result 9. A zero-length segment is
// treated as the point a.
double segmentDistance2(const Point& p, const Point& a, const Point& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}
} // namespace

struct Graphics::Geometry {
    std::vector<std::vector<Polygon>> fills; // one list of closed polygons per fill
    std::vector<Stroke> strokes;
    Rectangle bounds;
    // False until the first point is included. Without it the default rectangle would join the
    // union and pull the bounds towards it.
    bool any = false;

    void include(double x0, double y0, double x1, double y1) {
        if (!any) {
            bounds = {x0, y0, x1 - x0, y1 - y0};
            any = true;
            return;
        }
        const double l = std::min(bounds.x, x0);
        const double t = std::min(bounds.y, y0);
        const double r = std::max(bounds.right(), x1);
        const double b = std::max(bounds.bottom(), y1);
        bounds = {l, t, r - l, b - t};
    }
};

Graphics::Graphics() : version_(nextLookVersion()) {}
Graphics::~Graphics() = default;

// Must follow every edit of commands_: it takes a new version stamp and drops the flattened
// geometry, which the next bounds or hit query rebuilds. References obtained from geometry() die
// here.
void Graphics::changed() {
    version_ = nextLookVersion();
    geometry_.reset();
}

void Graphics::clear() {
    // Clearing an empty drawing keeps the old version, since nothing changed.
    if (commands_.empty()) {
        return;
    }
    commands_.clear();
    changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    commands_.push_back(SolidFill{color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)});
    changed();
}

void Graphics::beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas,
                                 const std::vector<double>& ratios, const Matrix* matrix,
                                 SpreadMethod spread, double focalPointRatio) {
    GradientFill g;
    g.type = type;
    // The three lists pair up; extra entries of the longer lists are dropped.
    const size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    for (size_t i = 0; i < n; ++i) {
        g.colors.push_back(colors[i] & 0xFFFFFF);
        g.alphas.push_back(std::clamp(alphas[i], 0.0, 1.0));
        // Ratios are clamped but not sorted, so giving them in ascending order is up to the
        // caller.
        g.ratios.push_back(std::clamp(ratios[i], 0.0, 255.0));
    }
    if (matrix != nullptr) {
        g.matrix = *matrix;
    }
    g.spread = spread;
    g.focalPointRatio = std::clamp(focalPointRatio, -1.0, 1.0);
    commands_.push_back(std::move(g));
    changed();
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix,
                               bool repeat, bool smooth) {
    BitmapFill f;
    f.bitmap = std::move(bitmap);
    if (matrix != nullptr) {
        f.matrix = *matrix;
    }
    f.repeat = repeat;
    f.smooth = smooth;
    commands_.push_back(std::move(f));
    changed();
}

void Graphics::endFill() {
    commands_.push_back(EndFill{});
    changed();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool pixelHinting,
                         LineCaps caps, LineJoints joints, double miterLimit) {
    LineStyle s;
    // Only NaN differs from itself. It is passed through unclamped because LineStyle::hasLine()
    // reads it as "no line"; a number such as 300 becomes 255.
    s.thickness = thickness == thickness ? std::clamp(thickness, 0.0, 255.0) : thickness;
    s.color = color & 0xFFFFFF;
    s.alpha = std::clamp(alpha, 0.0, 1.0);
    s.pixelHinting = pixelHinting;
    s.caps = caps;
    s.joints = joints;
    s.miterLimit = miterLimit;
    commands_.push_back(s);
    changed();
}

void Graphics::moveTo(double x, double y) {
    commands_.push_back(MoveTo{x, y});
    changed();
}

void Graphics::lineTo(double x, double y) {
    commands_.push_back(LineTo{x, y});
    changed();
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    commands_.push_back(CurveTo{cx, cy, ax, ay});
    changed();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    commands_.push_back(DrawRect{x, y, w, h});
    changed();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A NaN eh, the default, takes the value of ew and gives circular corners.
    commands_.push_back(DrawRoundRect{x, y, w, h, ew, eh == eh ? eh : ew});
    changed();
}

void Graphics::drawCircle(double x, double y, double r) {
    commands_.push_back(DrawCircle{x, y, r});
    changed();
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    commands_.push_back(DrawEllipse{x, y, w, h});
    changed();
}

// Only the commands are copied; the geometry is rebuilt here when first asked for. Copying from
// itself would merely waste the cache and the version.
void Graphics::copyFrom(const Graphics& other) {
    if (&other == this) {
        return;
    }
    commands_ = other.commands_;
    changed();
}

// Walks the drawing commands once, turning pen moves into fill polygons and stroked polylines.
struct Graphics::GeometryBuilder {
    std::unique_ptr<Geometry> g = std::make_unique<Geometry>();
    bool filling = false;
    double halfLine = -1; // < 0: no line
    Point pen{0, 0};
    // The fill and line paths are kept apart because either can be on without the other, and a new
    // line style cuts the line but not the fill.
    Polygon fillPath;
    Polygon linePath;

    void apply(const GraphicsCommand& command) {
        if (std::holds_alternative<SolidFill>(command) ||
            std::holds_alternative<GradientFill>(command) ||
            std::holds_alternative<BitmapFill>(command)) {
            beginAnyFill();
        } else if (std::holds_alternative<EndFill>(command)) {
            endFill();
        } else if (auto* s = std::get_if<LineStyle>(&command)) {
            // What was drawn so far is stored with the old width before halfLine changes. The fill
            // path carries on, and the next segment restarts the line at the pen.
            flushLine(false);
            // A hairline of 0 is treated as 1 unit thick, giving a half width of 0.5; a thickness
            // of 10 gives 5.
            halfLine = s->hasLine() ? std::max(s->thickness, 1.0) / 2 : -1;
        } else if (auto* m = std::get_if<MoveTo>(&command)) {
            flushFill();
            flushLine(false);
            pen = {m->x, m->y};
            startAt(pen);
        } else if (auto* l = std::get_if<LineTo>(&command)) {
            extend({l->x, l->y});
        } else if (auto* c = std::get_if<CurveTo>(&command)) {
            curveTo(*c);
        } else {
            applyShape(command);
        }
    }

    // Each shape becomes one closed polygon. The second argument of closedShape is where the pen
    // is left, which matters to a lineTo that follows without a moveTo: the given corner for
    // rectangles, the rightmost point for circles and ellipses.
    void applyShape(const GraphicsCommand& command) {
        if (auto* r = std::get_if<DrawRect>(&command)) {
            closedShape({{r->x, r->y},
                         {r->x + r->width, r->y},
                         {r->x + r->width, r->y + r->height},
                         {r->x, r->y + r->height}},
                        {r->x, r->y});
        } else if (auto* rr = std::get_if<DrawRoundRect>(&command)) {
            Polygon poly;
            addRoundRect(poly, rr->x, rr->y, rr->width, rr->height, rr->ellipseWidth,
                         rr->ellipseHeight);
            closedShape(std::move(poly), {rr->x, rr->y});
        } else if (auto* ci = std::get_if<DrawCircle>(&command)) {
            Polygon poly;
            addEllipse(poly, ci->x, ci->y, ci->radius, ci->radius);
            closedShape(std::move(poly), {ci->x + ci->radius, ci->y});
        } else if (auto* e = std::get_if<DrawEllipse>(&command)) {
            Polygon poly;
            addEllipse(poly, e->x + e->width / 2, e->y + e->height / 2, e->width / 2,
                       e->height / 2);
            closedShape(std::move(poly), {e->x + e->width, e->y + e->height / 2});
        }
    }

    // The last open paths, then the bounds of everything, lines by half their width.
    std::unique_ptr<Geometry> finish() {
        // A path still open at the end of the commands is counted too, even without an endFill.
        flushFill();
        flushLine(false);
        for (const auto& fill : g->fills) {
            for (const auto& poly : fill) {
                for (const auto& p : poly) {
                    g->include(p.x, p.y, p.x, p.y);
                }
            }
        }
        for (const auto& s : g->strokes) {
            for (const auto& p : s.points) {
                // A line from (0, 0) to (10, 0) with thickness 4 yields bounds from (-2, -2) to
                // (12, 2).
                g->include(p.x - s.halfWidth, p.y - s.halfWidth, p.x + s.halfWidth,
                           p.y + s.halfWidth);
            }
        }
        // The geometry is moved out, so a builder serves for one walk only.
        return std::move(g);
    }

    // Fewer than three points enclose no area and are dropped. fills.back() is valid because
    // filling is set only after beginAnyFill has added an entry.
    void flushFill() {
        if (filling && fillPath.size() >= 3) {
            g->fills.back().push_back(fillPath);
        }
        fillPath.clear();
    }

    // Needs at least two points, so a moveTo followed by another moveTo leaves no stroke.
    void flushLine(bool closed) {
        if (halfLine >= 0 && linePath.size() >= 2) {
            g->strokes.push_back({linePath, halfLine, closed});
        }
        linePath.clear();
    }

    void startAt(const Point& p) {
        if (filling) {
            fillPath.push_back(p);
        }
        if (halfLine >= 0) {
            linePath.push_back(p);
        }
    }

    // An empty path starts at the pen first, as happens after a shape, a style change or a lineTo
    // with no moveTo. The pen must therefore move last, once both paths have read its old
    // position.
    void extend(const Point& p) {
        if (filling) {
            if (fillPath.empty()) {
                fillPath.push_back(pen);
            }
            fillPath.push_back(p);
        }
        if (halfLine >= 0) {
            if (linePath.empty()) {
                linePath.push_back(pen);
            }
            linePath.push_back(p);
        }
        pen = p;
    }

    void curveTo(const CurveTo& c) {
        // A copy, because extend() moves the pen at every step while the formula needs the
        // original start.
        const Point p0 = pen;
        // The summed horizontal and vertical legs through the control point are never shorter than
        // the curve. From (0, 0) by way of (30, 0) to (30, 30) they add up to 60, hence 20
        // segments, with (22.5, 7.5) halfway.
        const double span = std::fabs(c.controlX - p0.x) + std::fabs(c.controlY - p0.y) +
                            std::fabs(c.anchorX - c.controlX) + std::fabs(c.anchorY - c.controlY);
        const int n = segmentsFor(span);
        // Starts at 1 because the start point is already the pen, which extend() adds if the path
        // is empty.
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n;
            const double u = 1 - t;
            extend({u * u * p0.x + 2 * u * t * c.controlX + t * t * c.anchorX,
                    u * u * p0.y + 2 * u * t * c.controlY + t * t * c.anchorY});
        }
    }

    void closedShape(Polygon&& poly, const Point& newPen) {
        flushFill();
        flushLine(false);
        if (filling) {
            // The fill takes a copy; the stroke below may then move the polygon away, so this
            // order matters.
            g->fills.back().push_back(poly);
        }
        if (halfLine >= 0) {
            g->strokes.push_back({std::move(poly), halfLine, true});
        }
        pen = newPen;
    }

    void beginAnyFill() {
        // The pending path has to be flushed before the new entry is added, or it would land in
        // the new fill instead of the previous one.
        flushFill();
        flushLine(false);
        g->fills.emplace_back();
        filling = true;
    }

    void endFill() {
        // The outline of a filled path closes with the fill.
        const bool closeLine = filling && !linePath.empty();
        if (closeLine && !fillPath.empty()) {
            // Reads the fill's first point before flushFill() clears it. An outline (0, 0), (10,
            // 0), (10, 10) gains a fourth point (0, 0), so it is closed by its points and stored
            // with closed false.
            linePath.push_back(fillPath.front());
        }
        flushFill();
        flushLine(false);
        // Reset last, since flushFill() drops the path when filling is already false.
        filling = false;
    }
};

// Flattens the commands on the first query and reuses the result until changed() drops it. It
// writes the mutable cache although it is const, so queries on one drawing must not run
// concurrently.
const Graphics::Geometry& Graphics::geometry() const {
    if (geometry_) {
        return *geometry_;
    }
    GeometryBuilder builder;
    for (const auto& command : commands_) {
        builder.apply(command);
    }
    geometry_ = builder.finish();
    return *geometry_;
}

Rectangle Graphics::bounds() const {
    if (commands_.empty()) {
        return {};
    }
    const Geometry& g = geometry();
    // Commands that draw nothing, such as a lone beginFill, leave any false.
    return g.any ? g.bounds : Rectangle{};
}

bool Graphics::hitTest(double x, double y) const {
    if (commands_.empty()) {
        return false;
    }
    const Geometry& g = geometry();
    // The bounds already include the line widths, so this quick rejection cannot lose a hit on a
    // stroke.
    if (!g.any || x < g.bounds.x || y < g.bounds.y || x > g.bounds.right() ||
        y > g.bounds.bottom()) {
        return false;
    }
    // Each fill is tested by itself: two overlapping fills do not cancel each other out, unlike
    // two paths within one fill.
    for (const auto& fill : g.fills) {
        if (insideEvenOdd(fill, x, y)) {
            return true;
        }
    }
    const Point p{x, y};
    for (const auto& s : g.strokes) {
        // Squared to match segmentDistance2. With thickness 4 the limit is 4, so a point 1.5 away
        // (2.25) hits.
        const double limit = s.halfWidth * s.halfWidth;
        const size_t n = s.points.size();
        for (size_t i = 1; i < n; ++i) {
            if (segmentDistance2(p, s.points[i - 1], s.points[i]) <= limit) {
                return true;
            }
        }
        // The implied closing edge. With two points it would only repeat the segment already
        // tested.
        if (s.closed && n > 2 && segmentDistance2(p, s.points[n - 1], s.points[0]) <= limit) {
            return true;
        }
    }
    return false;
}

} // namespace platform
