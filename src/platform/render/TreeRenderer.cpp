// The display tree through cairo. Colour transforms travel down the tree and are applied where
// something is drawn: alpha alone as a paint alpha, anything else on the pixels of a cached
// copy. Cached snapshots are placed at whole device pixels, as cached bitmaps are.
#include "platform/render/TreeRenderer.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/filters/BlurFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/BandPool.h"
#include "platform/render/BitmapBlit.h"
#include "platform/render/FilterRaster.h"
#include "platform/render/FrameWrites.h"
#include "platform/render/GraphicsPainter.h"
#include "platform/render/PixelComposite.h"
#include "platform/render/PixelOps.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <variant>

namespace platform::render {

namespace {
// Snapshots rebuilt this many frames running are drawn directly instead: their look or their
// scale changes every frame, so caching them only costs.
constexpr int MISSES_BEFORE_DIRECT = 3;
constexpr std::uint64_t SWEEP_EVERY = 30;
constexpr std::uint64_t KEEP_UNUSED = 90;
constexpr double EPS = 1e-9;
// Pictures up to this many pixels are drawn without cairo.
constexpr int SMALL_PICTURE = 64 * 64;
// Looks at least this large that opaque art partly covers are drawn only where they show, in
// at most this many rectangles.
constexpr long PARTS_MIN_PIXELS = 128 * 128;
constexpr int PARTS_MAX = 32;
// Rows of one opaque run in a translucent snapshot count as covering in bands this tall.
constexpr int OPAQUE_BAND_MIN_ROWS = 8;

ChannelTransform channels(const ColorTransform& c) {
    ChannelTransform t;
    t.redMultiplier = c.redMultiplier;
    t.greenMultiplier = c.greenMultiplier;
    t.blueMultiplier = c.blueMultiplier;
    t.alphaMultiplier = c.alphaMultiplier;
    t.redOffset = c.redOffset;
    t.greenOffset = c.greenOffset;
    t.blueOffset = c.blueOffset;
    t.alphaOffset = c.alphaOffset;
    return t;
}

bool invisible(const ColorTransform& c) {
    return c.alphaMultiplier <= 0 && c.alphaOffset <= 0;
}

void setCairoMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

Matrix linearPart(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, 0, 0};
}

bool sameLinear(const Matrix& m, double a, double b, double c, double d) {
    return m.a == a && m.b == b && m.c == c && m.d == d;
}

// An axis-aligned transform whose scales are whole numbers (1 or more, either sign): a picture
// drawn through it is blocks of device pixels.
struct WholeScale {
    int kx = 0, ky = 0;
    bool whole = false;
};

WholeScale wholeScaleOf(const Matrix& world) {
    const bool axisAligned = std::fabs(world.b) < EPS && std::fabs(world.c) < EPS;
    WholeScale scale;
    scale.kx = static_cast<int>(std::lround(std::fabs(world.a)));
    scale.ky = static_cast<int>(std::lround(std::fabs(world.d)));
    scale.whole = axisAligned && scale.kx >= 1 && scale.ky >= 1 &&
                  std::fabs(std::fabs(world.a) - scale.kx) < 1e-6 &&
                  std::fabs(std::fabs(world.d) - scale.ky) < 1e-6;
    return scale;
}

struct IntRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

IntRect roundedOut(const Rectangle& r, double margin = 0) {
    IntRect out;
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height)) {
        return out;
    }
    constexpr double LIMIT = 1e7;
    out.x0 = static_cast<int>(std::floor(std::clamp(r.x - margin, -LIMIT, LIMIT)));
    out.y0 = static_cast<int>(std::floor(std::clamp(r.y - margin, -LIMIT, LIMIT)));
    out.x1 = static_cast<int>(std::ceil(std::clamp(r.right() + margin, -LIMIT, LIMIT)));
    out.y1 = static_cast<int>(std::ceil(std::clamp(r.bottom() + margin, -LIMIT, LIMIT)));
    return out;
}

// Halves round up on both sides of 0: pictures laid edge to edge in a holder on a half pixel
// must snap alike, or rounding away from 0 opens a one-pixel gap where the row crosses x 0.
int snapped(double v) {
    return static_cast<int>(std::floor(std::clamp(v, -1e7, 1e7) + 0.5));
}

// A drawing that is one opaque rectangle of one colour landing on whole device pixels, large
// enough to be worth it (the backdrop's water fill, whose colour changes as the camera goes
// down): filled straight into the frame, with no snapshot to build and scan each time.
bool solidRect(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
               IntRect& device, std::uint32_t& argb) {
    const auto& commands = graphics.commands();
    if (commands.size() < 2 || commands.size() > 3 || !color.isAlphaOnly() ||
        color.alphaMultiplier < 1 || std::fabs(world.b) > 0 || std::fabs(world.c) > 0) {
        return false;
    }
    const auto* fill = std::get_if<SolidFill>(&commands[0]);
    const auto* rect = std::get_if<DrawRect>(&commands[1]);
    if (!fill || !rect || fill->alpha < 1 ||
        (commands.size() == 3 && !std::holds_alternative<EndFill>(commands[2]))) {
        return false;
    }
    const Rectangle box =
        world.transformRect(Rectangle(rect->x, rect->y, rect->width, rect->height));
    if (box.isEmpty() || !std::isfinite(box.x) || !std::isfinite(box.y) || std::fabs(box.x) > 1e7 ||
        std::fabs(box.y) > 1e7 || std::fabs(box.right()) > 1e7 || std::fabs(box.bottom()) > 1e7 ||
        box.x != std::floor(box.x) || box.y != std::floor(box.y) ||
        box.right() != std::floor(box.right()) || box.bottom() != std::floor(box.bottom())) {
        return false;
    }
    device = roundedOut(box);
    if (static_cast<long>(device.width()) * device.height() < PARTS_MIN_PIXELS) {
        return false;
    }
    argb = 0xFF000000u | (fill->color & 0xFFFFFF);
    return true;
}

// A drawing that is one rectangle filled with a repeating, unsmoothed picture, moved but not
// turned or scaled (the collection warehouse's crate strips, redrawn at every scroll): its
// whole-pixel inside is laid tile by tile straight into the frame. Cairo samples such a
// pattern at the nearest pixel, which for a translation is a shift by ceil(t - 0.5); the
// rectangle's soft edges, when it has any, are left to cairo.
struct TiledRect {
    const BitmapFill* fill = nullptr;
    Rectangle box;                 // the rectangle in device pixels
    IntRect inner;                 // the whole device pixels inside it
    double shiftX = 0, shiftY = 0; // the fill's place in device pixels
    int originX = 0, originY = 0;  // where one tile's top left corner lands
};

bool tiledRect(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
               TiledRect& out) {
    const auto& commands = graphics.commands();
    if (commands.size() < 2 || commands.size() > 3 || !color.isAlphaOnly() ||
        color.alphaMultiplier < 1 || !sameLinear(world, 1, 0, 0, 1)) {
        return false;
    }
    const auto* fill = std::get_if<BitmapFill>(&commands[0]);
    const auto* rect = std::get_if<DrawRect>(&commands[1]);
    if (!fill || !rect || !fill->repeat || fill->smooth || !fill->bitmap || !fill->bitmap->data() ||
        fill->bitmap->width() <= 0 || fill->bitmap->height() <= 0 ||
        !sameLinear(fill->matrix, 1, 0, 0, 1) ||
        (commands.size() == 3 && !std::holds_alternative<EndFill>(commands[2]))) {
        return false;
    }
    const Rectangle box =
        world.transformRect(Rectangle(rect->x, rect->y, rect->width, rect->height));
    const double shiftX = world.tx + fill->matrix.tx, shiftY = world.ty + fill->matrix.ty;
    constexpr double LIMIT = 1e7;
    if (box.isEmpty() || !std::isfinite(box.x) || !std::isfinite(box.y) ||
        !std::isfinite(box.right()) || !std::isfinite(box.bottom()) || std::fabs(box.x) > LIMIT ||
        std::fabs(box.y) > LIMIT || std::fabs(box.right()) > LIMIT ||
        std::fabs(box.bottom()) > LIMIT || !std::isfinite(shiftX) || !std::isfinite(shiftY) ||
        std::fabs(shiftX) > LIMIT || std::fabs(shiftY) > LIMIT) {
        return false;
    }
    out.box = box;
    out.shiftX = shiftX;
    out.shiftY = shiftY;
    out.inner = {static_cast<int>(std::ceil(box.x)), static_cast<int>(std::ceil(box.y)),
                 static_cast<int>(std::floor(box.right())),
                 static_cast<int>(std::floor(box.bottom()))};
    if (out.inner.empty()) {
        return false;
    }
    out.fill = fill;
    out.originX = -static_cast<int>(std::ceil(-shiftX - 0.5));
    out.originY = -static_cast<int>(std::ceil(-shiftY - 0.5));
    return true;
}

// A drawing that is one rectangle filled with one colour or with a linear gradient that runs
// down the screen, not turned, its left and right edges on whole device pixels (in `linear`, the
// space its snapshot is drawn in): each of its rows is one value, so its snapshot can be its
// rows alone. A screen-wide fade or dimmer then costs no picture of the screen's size.
bool rowsLook(const Graphics& graphics, const Matrix& linear) {
    const auto& commands = graphics.commands();
    if (commands.size() < 2 || commands.size() > 3 || linear.b != 0 || linear.c != 0) {
        return false;
    }
    const auto* rect = std::get_if<DrawRect>(&commands[1]);
    if (!rect || (commands.size() == 3 && !std::holds_alternative<EndFill>(commands[2]))) {
        return false;
    }
    if (const auto* gradient = std::get_if<GradientFill>(&commands[0])) {
        if (gradient->type != GradientType::Linear) {
            return false;
        }
        // The gradient's place must not move along a row: its square's x does not change with
        // the device x (the first entry of the device-to-square matrix is 0).
        const Matrix toDevice = Matrix::product(gradient->matrix, linear);
        const double det = toDevice.determinant();
        if (!std::isfinite(det) || std::fabs(det) < 1e-12 ||
            !(std::fabs(toDevice.d / det) < 1e-9)) {
            return false;
        }
    } else if (!std::holds_alternative<SolidFill>(commands[0])) {
        return false;
    }
    const Rectangle box =
        linear.transformRect(Rectangle(rect->x, rect->y, rect->width, rect->height));
    auto whole = [](double v) {
        return std::isfinite(v) && std::fabs(v) < 1e7 && std::fabs(v - std::round(v)) < 1e-6;
    };
    return whole(box.x) && whole(box.right()) && std::round(box.right()) - std::round(box.x) >= 2 &&
           std::isfinite(box.y) && std::isfinite(box.bottom());
}

// The rows of such a look as its snapshot would hold them once trimmed: where they lie in the
// area drawn (`area`, device pixels of `linear`'s space) and each row's value. Its first and
// last whole columns are drawn alone by cairo; false when they differ (then it is drawn whole).
struct LookRows {
    int x0 = 0, y0 = 0, width = 0;     // within the area
    std::vector<std::uint32_t> values; // from row y0 on; none when nothing shows
    bool opaque = false;
};

bool lookRows(const Graphics& graphics, const Matrix& linear, const IntRect& area, bool smooth,
              LookRows& out) {
    const auto& rect = std::get<DrawRect>(graphics.commands()[1]);
    const Rectangle box = linear.transformRect(Rectangle(rect.x, rect.y, rect.width, rect.height));
    const int left = static_cast<int>(std::round(box.x)) - area.x0;
    const int right = static_cast<int>(std::round(box.right())) - area.x0;
    if (left < 0 || right > area.width() || right - left < 2) {
        return false;
    }
    const int h = area.height();
    auto column = [&](int x) {
        Surface one(1, h);
        if (!one.valid()) {
            return std::vector<std::uint32_t>();
        }
        cairo_t* c = cairo_create(one.get());
        setCairoMatrix(c, Matrix::product(linear, Matrix(1, 0, 0, 1, -area.x0 - x, -area.y0)));
        GraphicsPainter::paint(c, graphics, smooth, false);
        cairo_destroy(c);
        const PixelView px = one.pixels();
        std::vector<std::uint32_t> values(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            values[static_cast<size_t>(y)] = px.row(y)[0];
        }
        return values;
    };
    std::vector<std::uint32_t> first = column(left);
    if (first.empty() || first != column(right - 1)) {
        return false;
    }
    // Trimmed as a snapshot is: the rows from the first to the last that show anything.
    int top = 0, bottom = h;
    while (top < h && first[static_cast<size_t>(top)] == 0) {
        ++top;
    }
    while (bottom > top && first[static_cast<size_t>(bottom - 1)] == 0) {
        --bottom;
    }
    out.x0 = left;
    out.width = right - left;
    out.y0 = top;
    out.values.assign(first.begin() + top, first.begin() + bottom);
    out.opaque =
        !out.values.empty() && std::all_of(out.values.begin(), out.values.end(),
                                           [](std::uint32_t v) { return (v >> 24) == 0xFF; });
    return true;
}

// FNV-1a over the bytes of plain values.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    template <class T> void add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) {
            h = (h ^ b) * 1099511628211ull;
        }
    }
};

void hashSubtree(Hash& hash, const DisplayObject& o, bool root) {
    hash.add(&o);
    hash.add(o.renderVersion());
    if (!root) {
        const Matrix& m = o.transformMatrix();
        hash.add(m.a), hash.add(m.b), hash.add(m.c), hash.add(m.d), hash.add(m.tx), hash.add(m.ty);
        const ColorTransform& c = o.colorTransform();
        hash.add(c.redMultiplier), hash.add(c.greenMultiplier), hash.add(c.blueMultiplier);
        hash.add(c.alphaMultiplier), hash.add(c.redOffset), hash.add(c.greenOffset);
        hash.add(c.blueOffset), hash.add(c.alphaOffset);
        hash.add(o.visible());
        hash.add(o.isMask());
    }
    if (const auto& mask = o.mask()) {
        hashSubtree(hash, *mask, false);
        const Matrix m = mask->concatenatedMatrix();
        hash.add(m.a), hash.add(m.b), hash.add(m.c), hash.add(m.d), hash.add(m.tx), hash.add(m.ty);
    }
    if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        hash.add(c->numChildren());
        for (const auto& child : c->children()) {
            hashSubtree(hash, *child, false);
        }
    }
}

std::uint64_t subtreeSignature(const DisplayObject& o) {
    Hash hash;
    hashSubtree(hash, o, true);
    return hash.h;
}

// The area a filtered object is drawn in, relative to its device origin: its device bounds
// grown by each filter's extent (filters work in device pixels).
IntRect filterArea(const DisplayObject& o, const Matrix& linear) {
    const Rectangle local = o.getBounds(&o);
    if (local.isEmpty()) {
        return {};
    }
    const IntRect inner = roundedOut(linear.transformRect(local), 1);
    Rectangle grown(inner.x0, inner.y0, inner.width(), inner.height());
    for (const auto& f : o.appliedFilters()) {
        grown = f->extent(grown);
    }
    return roundedOut(grown);
}

// The device area a mask lets through, cut to the frame.
IntRect maskArea(const DisplayObject& mask, const Matrix& maskWorld, int deviceW, int deviceH) {
    IntRect clip = roundedOut(maskWorld.transformRect(mask.getBounds(&mask)), 1);
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, deviceW);
    clip.y1 = std::min(clip.y1, deviceH);
    return clip;
}

IntRect shifted(IntRect r, int dx, int dy) {
    r.x0 += dx, r.x1 += dx, r.y0 += dy, r.y1 += dy;
    return r;
}

bool singular(const Matrix& world) {
    const double det = world.a * world.d - world.b * world.c;
    return !std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(world.tx) ||
           !std::isfinite(world.ty);
}

void applyFilter(const BitmapFilter& f, PixelView px) {
    switch (f.kind()) {
    case FilterKind::Glow: {
        const auto& g = static_cast<const GlowFilter&>(f);
        GlowParams params;
        params.color = g.color;
        params.alpha = g.alpha;
        params.blur = {g.blurX, g.blurY, g.quality};
        params.strength = g.strength;
        params.inner = g.inner;
        params.knockout = g.knockout;
        FilterRaster::glow(px, params);
        break;
    }
    case FilterKind::DropShadow: {
        const auto& d = static_cast<const DropShadowFilter&>(f);
        ShadowParams params;
        params.glow.color = d.color;
        params.glow.alpha = d.alpha;
        params.glow.blur = {d.blurX, d.blurY, d.quality};
        params.glow.strength = d.strength;
        params.glow.inner = d.inner;
        params.glow.knockout = d.knockout;
        params.distance = d.distance;
        params.angle = d.angle;
        params.hideObject = d.hideObject;
        FilterRaster::dropShadow(px, params);
        break;
    }
    case FilterKind::Blur: {
        const auto& b = static_cast<const BlurFilter&>(f);
        FilterRaster::blur(px, {b.blurX, b.blurY, b.quality});
        break;
    }
    }
}

TextStyle styleOf(const TextFormat& format) {
    TextFormat full = TextFormat::defaults();
    full.merge(format);
    TextStyle s;
    s.font = full.font.value_or("_sans");
    s.size = full.size.value_or(12);
    s.color = full.color.value_or(0);
    s.bold = full.bold.value_or(false);
    s.italic = full.italic.value_or(false);
    s.underline = full.underline.value_or(false);
    switch (full.align.value_or(TextAlign::Left)) {
    case TextAlign::Left:
        s.align = TextStyle::Align::Left;
        break;
    case TextAlign::Center:
        s.align = TextStyle::Align::Center;
        break;
    case TextAlign::Right:
        s.align = TextStyle::Align::Right;
        break;
    case TextAlign::Justify:
        s.align = TextStyle::Align::Justify;
        break;
    }
    s.leading = full.leading.value_or(0);
    s.letterSpacing = full.letterSpacing.value_or(0);
    s.leftMargin = full.leftMargin.value_or(0);
    s.rightMargin = full.rightMargin.value_or(0);
    s.indent = full.indent.value_or(0);
    return s;
}

TextRequest requestFor(const TextField& field) {
    TextRequest r;
    r.text = field.text();
    r.wordWrap = field.wordWrap();
    r.width = field.fieldWidth();
    const auto& runs = field.runs();
    // Paragraph settings (alignment, margins, leading) come from the first character.
    r.base = styleOf(runs.empty() ? field.defaultTextFormat() : runs.front().format);
    for (const TextRun& run : runs) {
        if (run.end <= run.begin) {
            continue;
        }
        StyledRun styled;
        styled.begin = field.byteOffset(run.begin);
        styled.end = field.byteOffset(run.end);
        styled.style = styleOf(run.format);
        r.runs.push_back(styled);
    }
    return r;
}

double channel(std::uint32_t rgb, int shift) {
    return ((rgb >> shift) & 0xFF) / 255.0;
}

PixelView viewOf(const BitmapData& data) {
    return {const_cast<std::uint32_t*>(data.data()), data.width(), data.height(), data.width()};
}

// The pixels a context draws into, when they are an ARGB32 image: with the clip (rectangular,
// as every clip this renderer sets is) and the offset from device space, both in its pixels.
struct ImageTarget {
    cairo_surface_t* surface = nullptr;
    PixelView pixels;
    BlitClip clip;
    double offsetX = 0, offsetY = 0;

    // Flushes cairo's pending work; call done() after writing.
    bool open(cairo_t* cr) {
        surface = cairo_get_group_target(cr);
        if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
            cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
            return false;
        }
        cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        cairo_restore(cr);
        clip.x0 = static_cast<int>(std::floor(std::max(-1e7, cx0 + offsetX)));
        clip.y0 = static_cast<int>(std::floor(std::max(-1e7, cy0 + offsetY)));
        clip.x1 = static_cast<int>(std::ceil(std::min(1e7, cx1 + offsetX)));
        clip.y1 = static_cast<int>(std::ceil(std::min(1e7, cy1 + offsetY)));
        cairo_surface_flush(surface);
        pixels = {reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
                  cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                  cairo_image_surface_get_stride(surface) / 4};
        return !pixels.empty();
    }
    void done() const { cairo_surface_mark_dirty(surface); }
};

// The target pixels a picture drawn through `m` can change, sampled bilinearly or not.
BlitClip reachOf(const PixelView& src, const Matrix& m) {
    const Rectangle box = m.transformRect(Rectangle(0, 0, src.width, src.height));
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.right()) ||
        !std::isfinite(box.bottom())) {
        return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    }
    constexpr double LIMIT = 1e8;
    return {static_cast<int>(std::floor(std::clamp(box.x, -LIMIT, LIMIT))) - 2,
            static_cast<int>(std::floor(std::clamp(box.y, -LIMIT, LIMIT))) - 2,
            static_cast<int>(std::ceil(std::clamp(box.right(), -LIMIT, LIMIT))) + 2,
            static_cast<int>(std::ceil(std::clamp(box.bottom(), -LIMIT, LIMIT))) + 2};
}

// Draws pixels through the context's current matrix and clip: straight into the target's
// pixels when it is an image, else through cairo. Into the frame while `writes` records, the
// write is recorded instead.
void paintPicture(cairo_t* cr, const PixelView& src, bool bilinear, double alpha,
                  FrameWrites* writes = nullptr, cairo_surface_t* frame = nullptr) {
    if (src.empty() || !(alpha > 0)) {
        return;
    }
    ImageTarget target;
    if (target.open(cr)) {
        cairo_matrix_t cm;
        cairo_get_matrix(cr, &cm);
        const Matrix m(cm.xx, cm.yx, cm.xy, cm.yy, cm.x0 + target.offsetX, cm.y0 + target.offsetY);
        if (writes && target.surface == frame) {
            const BlitClip reach = reachOf(src, m);
            writes->add(
                [src, m, alpha, bilinear](const PixelView& to, const BlitClip& clip) {
                    BitmapBlit::draw(src, to, clip, m, alpha, bilinear);
                },
                {target.clip}, &reach);
            return;
        }
        BitmapBlit::draw(src, target.pixels, target.clip, m, alpha, bilinear);
        target.done();
        return;
    }
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(src.pixels), CAIRO_FORMAT_ARGB32, src.width, src.height,
        src.stride * 4);
    cairo_save(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             bilinear ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, src.width, src.height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}
} // namespace

namespace {
// The device pixels `draw` can change drawn through `cr`'s matrix, as cairo bounds it (drawn
// once onto a recording surface), with a margin; the whole plane if cairo cannot bound it.
template <class Draw> BlitClip inkOf(cairo_t* cr, Draw&& draw) {
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* c = cairo_create(rec);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(cairo_get_group_target(cr), &ox, &oy);
    m.x0 += ox;
    m.y0 += oy;
    cairo_set_matrix(c, &m);
    draw(c);
    cairo_destroy(c);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
    const bool bad = cairo_surface_status(rec) != CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(rec);
    constexpr int WHOLE = 1 << 30;
    if (bad || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) {
        return {-WHOLE, -WHOLE, WHOLE, WHOLE};
    }
    if (!(w > 0) || !(h > 0)) {
        return {0, 0, 0, 0};
    }
    constexpr double LIMIT = 1e8;
    constexpr int MARGIN = 2;
    return {static_cast<int>(std::floor(std::clamp(x, -LIMIT, LIMIT))) - MARGIN,
            static_cast<int>(std::floor(std::clamp(y, -LIMIT, LIMIT))) - MARGIN,
            static_cast<int>(std::ceil(std::clamp(x + w, -LIMIT, LIMIT))) + MARGIN,
            static_cast<int>(std::ceil(std::clamp(y + h, -LIMIT, LIMIT))) + MARGIN};
}
} // namespace

struct TreeRenderer::Pass {
    cairo_t* cr = nullptr;
    Matrix rootToDevice; // the space concatenatedMatrix() maps into, to device pixels
    int deviceW = 0, deviceH = 0;
    bool useCache = true;
    bool smoothing = false;
    bool maskMode = false; // drawing a mask: fills count fully, nothing is cached
    // Objects whose own look is hidden under opaque art drawn after them (the whole subtree
    // for masked and filtered ones); only for the stage.
    const std::unordered_set<const DisplayObject*>* hidden = nullptr;
    // For large looks partly under such art, the parts of the frame they still show in.
    const std::unordered_map<const DisplayObject*, std::vector<BlitClip>>* uncovered = nullptr;
    // While the stage is laid in bands: where writes into the frame are recorded, and the
    // frame's surface.
    FrameWrites* writes = nullptr;
    cairo_surface_t* frame = nullptr;

    // Where writes into `target` go: recorded when it is the frame and bands are on.
    FrameWrites* recorderFor(const ImageTarget& target) const {
        return writes && target.surface == frame ? writes : nullptr;
    }

    bool isHidden(const DisplayObject& o) const { return hidden && hidden->count(&o) != 0; }
    const std::vector<BlitClip>* partsOf(const DisplayObject* o) const {
        if (!uncovered || !o) {
            return nullptr;
        }
        const auto it = uncovered->find(o);
        return it == uncovered->end() ? nullptr : &it->second;
    }
};

// Runs `draw(clip)` over the target's clip, or over each part of it that is still uncovered.
template <class Draw>
void eachPart(const ImageTarget& target, const std::vector<BlitClip>* parts, long& partial,
              Draw&& draw) {
    if (!parts) {
        draw(target.clip);
        return;
    }
    ++partial;
    const int ox = static_cast<int>(target.offsetX), oy = static_cast<int>(target.offsetY);
    for (const BlitClip& p : *parts) {
        const BlitClip c{std::max(target.clip.x0, p.x0 + ox), std::max(target.clip.y0, p.y0 + oy),
                         std::min(target.clip.x1, p.x1 + ox), std::min(target.clip.y1, p.y1 + oy)};
        if (c.x0 < c.x1 && c.y0 < c.y1) {
            draw(c);
        }
    }
}

// Runs `draw(target, clip)` as eachPart does, or records it into `writes` (then `draw` must hold
// what it reads by value).
// `reach` holds every target pixel the draw can change.
template <class Draw>
void layParts(FrameWrites* writes, const ImageTarget& target, const std::vector<BlitClip>* parts,
              long& partial, const BlitClip& reach, Draw&& draw) {
    if (writes) {
        std::vector<BlitClip> clips;
        eachPart(target, parts, partial, [&](const BlitClip& clip) { clips.push_back(clip); });
        writes->add(std::forward<Draw>(draw), clips, &reach);
        return;
    }
    eachPart(target, parts, partial, [&](const BlitClip& clip) { draw(target.pixels, clip); });
    target.done();
}

// The walk before the stage is drawn, from the top down: what opaque pictures and snapshots
// will cover, and which looks lie wholly under them.
struct TreeRenderer::Occlusion {
    cairo_region_t* covered = nullptr; // by the opaque art of what is drawn later
    std::unordered_set<const DisplayObject*>* hidden = nullptr;
    std::unordered_map<const DisplayObject*, std::vector<BlitClip>>* uncovered = nullptr;
    int deviceW = 0, deviceH = 0;

    // Notes the parts of a large look's area that stay uncovered, when some of it is covered.
    void noteUncovered(const DisplayObject& o, const IntRect& r) {
        const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
        const int x1 = std::min(r.x1, deviceW), y1 = std::min(r.y1, deviceH);
        if (x1 <= x0 || y1 <= y0 || static_cast<long>(x1 - x0) * (y1 - y0) < PARTS_MIN_PIXELS) {
            return;
        }
        const cairo_rectangle_int_t box{x0, y0, x1 - x0, y1 - y0};
        if (cairo_region_contains_rectangle(covered, &box) != CAIRO_REGION_OVERLAP_PART) {
            return;
        }
        cairo_region_t* rest = cairo_region_create_rectangle(&box);
        cairo_region_subtract(rest, covered);
        const int n = cairo_region_num_rectangles(rest);
        if (n > 0 && n <= PARTS_MAX) {
            std::vector<BlitClip>& parts = (*uncovered)[&o];
            parts.clear();
            for (int i = 0; i < n; ++i) {
                cairo_rectangle_int_t part;
                cairo_region_get_rectangle(rest, i, &part);
                parts.push_back({part.x, part.y, part.x + part.width, part.y + part.height});
            }
        }
        cairo_region_destroy(rest);
    }

    // Whether the on-screen part of `r` is all covered.
    bool covers(const IntRect& r) const {
        if (r.empty()) {
            return false;
        }
        const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
        const int x1 = std::min(r.x1, deviceW), y1 = std::min(r.y1, deviceH);
        if (x1 <= x0 || y1 <= y0) {
            return true;
        }
        const cairo_rectangle_int_t box{x0, y0, x1 - x0, y1 - y0};
        return cairo_region_contains_rectangle(covered, &box) == CAIRO_REGION_OVERLAP_IN;
    }
    void add(const IntRect& r) {
        if (!r.empty()) {
            const cairo_rectangle_int_t box{r.x0, r.y0, r.width(), r.height()};
            cairo_region_union_rectangle(covered, &box);
        }
    }
};

struct TreeRenderer::Snapshot {
    std::uint64_t version = 0;
    double a = 0, b = 0, c = 0, d = 0;
    Surface surface;
    int originX = 0, originY = 0;
    bool opaque = false;
    std::uint64_t lastUsed = 0;
    int misses = 0;
    bool blank = false; // drawn, and nothing showed: there is nothing to place
    int builtX = 0, builtY = 0, builtW = 0, builtH = 0; // the area drawn, before trimming
    Surface tinted;
    ColorTransform tintedBy;
    // Each row's run of one value, when the rows are mostly runs (see PixelComposite).
    std::vector<RowRun> runs;
    // A look whose every row is one value keeps only its rows: then `runs` holds each row's
    // value over the whole width, and there is no surface.
    int rowsWidth = 0;

    bool rows() const { return rowsWidth > 0; }
    bool drawn() const { return surface.valid() || rows(); }
    int width() const { return rows() ? rowsWidth : surface.width(); }
    int height() const { return rows() ? static_cast<int>(runs.size()) : surface.height(); }

    // Cuts the surface down to what was drawn on it: turned and round art leaves wide empty
    // corners that would otherwise be composited every frame, and without the antialiasing
    // margin an opaque snapshot can be copied rather than blended.
    void trim() {
        const PixelView px = surface.pixels();
        int x0 = px.width, y0 = px.height, x1 = -1, y1 = -1;
        for (int y = 0; y < px.height; ++y) {
            const std::uint32_t* row = px.row(y);
            int first = -1, last = -1;
            for (int x = 0; x < px.width; ++x) {
                if (row[x] != 0) {
                    first = x;
                    break;
                }
            }
            if (first < 0) {
                continue;
            }
            for (int x = px.width - 1; x >= first; --x) {
                if (row[x] != 0) {
                    last = x;
                    break;
                }
            }
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y0 = std::min(y0, y);
            y1 = y;
        }
        if (x1 < 0) {
            blank = true;
            surface = Surface();
            return;
        }
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (w == px.width && h == px.height) {
            return;
        }
        Surface cut(w, h);
        if (!cut.valid()) {
            return;
        }
        const PixelView to = cut.pixels();
        for (int y = 0; y < h; ++y) {
            std::memcpy(to.row(y), px.row(y0 + y) + x0, static_cast<size_t>(w) * 4);
        }
        cut.markDirty();
        surface = std::move(cut);
        originX += x0;
        originY += y0;
    }
};

struct TreeRenderer::Picture {
    Surface surface;
    bool opaque = false;
    std::uint64_t lastUsed = 0;
};

struct TreeRenderer::TextEntry {
    std::uint64_t version = 0;
    double width = 0;
    bool wordWrap = false;
    std::unique_ptr<LaidOutText> laid;
    std::uint64_t lastUsed = 0;
};

bool TreeRenderer::PictureKey::operator<(const PictureKey& o) const {
    auto tie = [](const PictureKey& k) {
        const ColorTransform& c = k.color;
        return std::tie(k.data, k.version, k.scaleX, k.scaleY, c.redMultiplier, c.greenMultiplier,
                        c.blueMultiplier, c.alphaMultiplier, c.redOffset, c.greenOffset,
                        c.blueOffset, c.alphaOffset);
    };
    return tie(*this) < tie(o);
}

TreeRenderer::TreeRenderer() {
    setBands(BandPool::defaultBands(MAX_BANDS));
    if (BandPool::requestedBands() > 0) {
        // Bands asked for by name are used at every size: that is how their frames are compared
        // and measured.
        pixelsABand = 0;
    }
    // SALTVANE_RENDER_LEAN=0: whole snapshots and scaled copies, to compare frames against.
    if (const char* lean = std::getenv("SALTVANE_RENDER_LEAN"); lean && std::string(lean) == "0") {
        leanLooks = false;
    }
}

TreeRenderer::~TreeRenderer() = default;

void TreeRenderer::setBands(int bands) {
    bands = std::max(1, bands);
    if (pool && pool->bands() == bands) {
        return;
    }
    pool = std::make_unique<BandPool>(bands);
    writes = bands > 1 ? std::make_unique<FrameWrites>() : nullptr;
}

int TreeRenderer::bands() const {
    return pool->bands();
}

void TreeRenderer::setPixelsABand(long pixels) {
    pixelsABand = std::max(0L, pixels);
}

int TreeRenderer::bandsFor(int width, int height) const {
    if (pixelsABand == 0) {
        return pool->bands();
    }
    const long pixels = static_cast<long>(std::max(0, width)) * std::max(0, height);
    return static_cast<int>(std::clamp(pixels / pixelsABand, 1L, static_cast<long>(pool->bands())));
}

void TreeRenderer::settle(Pass& pass) {
    if (!pass.writes || pass.writes->empty()) {
        return;
    }
    ++counters.bandRuns;
    counters.bandWrites += static_cast<long>(pass.writes->size());
    pass.writes->lay(*pool);
    cairo_surface_mark_dirty(pass.frame);
}

void TreeRenderer::settleUnder(Pass& pass, const BlitClip& area) {
    if (!pass.writes || pass.writes->empty()) {
        return;
    }
    if (const size_t laid = pass.writes->layUnder(*pool, area); laid > 0) {
        ++counters.bandRuns;
        counters.bandWrites += static_cast<long>(laid);
        cairo_surface_mark_dirty(pass.frame);
    }
}

void TreeRenderer::clearCaches() {
    snapshots.clear();
    filtered.clear();
    pictures.clear();
    texts.clear();
}

// --- entry points ----------------------------------------------------------------------------

void TreeRenderer::renderStage(const Stage& stage, BackBuffer& buffer) {
    buffer.resize(stage.stageWidth(), stage.stageHeight());
    cairo_t* cr = cairo_create(buffer.surface());
    const int w = buffer.width(), h = buffer.height();

    // What opaque art will cover: looks under it are not drawn, nor is the stage colour.
    hiddenLooks.clear();
    uncoveredParts.clear();
    Occlusion occlusion;
    occlusion.covered = cairo_region_create();
    occlusion.hidden = &hiddenLooks;
    occlusion.uncovered = &uncoveredParts;
    occlusion.deviceW = w;
    occlusion.deviceH = h;
    const auto& children = stage.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        findCovered(occlusion, **it, (*it)->transformMatrix(), ColorTransform());
    }
    const cairo_rectangle_int_t frameBox{0, 0, w, h};
    cairo_region_t* bare = cairo_region_create_rectangle(&frameBox);
    cairo_region_subtract(bare, occlusion.covered);
    cairo_region_destroy(occlusion.covered);
    if (const int n = cairo_region_num_rectangles(bare); n > 0) {
        const std::uint32_t colour = stage.color();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, channel(colour, 16), channel(colour, 8), channel(colour, 0));
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(bare, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            counters.stageColourPixels += static_cast<long>(r.width) * r.height;
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_region_destroy(bare);
    counters.looksHidden += static_cast<long>(hiddenLooks.size());

    Pass pass;
    pass.cr = cr;
    pass.deviceW = w;
    pass.deviceH = h;
    pass.hidden = &hiddenLooks;
    pass.uncovered = &uncoveredParts;
    if (const int frameBands = bandsFor(w, h); writes && frameBands > 1) {
        // The walk records what it writes into the frame; cairo drawing into it lays what is
        // recorded first (settle), and the rest is laid at the end.
        cairo_surface_flush(buffer.surface());
        writes->begin(buffer.pixels(), frameBands);
        pass.writes = writes.get();
        pass.frame = buffer.surface();
    }
    for (const auto& child : children) {
        drawObject(pass, *child, child->transformMatrix(), ColorTransform(), false, false, false);
    }
    settle(pass);
    cairo_destroy(cr);
    ++frame;
    if (frame % SWEEP_EVERY == 0) {
        sweep();
    }
}

void TreeRenderer::drawToBitmap(BitmapData& target, const DisplayObject& source,
                                const Matrix& matrix, const ColorTransform* colorTransform,
                                bool smoothing) {
    cairo_surface_t* surface = GraphicsPainter::wrap(target);
    if (!surface) {
        return;
    }
    cairo_t* cr = cairo_create(surface);
    Pass pass;
    pass.cr = cr;
    pass.deviceW = target.width();
    pass.deviceH = target.height();
    pass.useCache = false;
    pass.smoothing = smoothing;
    pass.rootToDevice = Matrix::product(source.concatenatedMatrix().inverted(), matrix);
    const ColorTransform color = colorTransform ? *colorTransform : ColorTransform();
    drawObject(pass, source, matrix, color, true, false, false);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!target.transparent()) {
        // An opaque picture stays opaque whatever was drawn into it.
        std::uint32_t* px = target.data();
        for (long i = 0, n = static_cast<long>(target.width()) * target.height(); i < n; ++i) {
            px[i] |= 0xFF000000;
        }
    }
    target.markChanged();
}

TextLayout TreeRenderer::layoutText(const TextField& field) {
    const TextMetrics& m = textOf(field).metrics();
    TextLayout out;
    out.textWidth = m.textWidth;
    out.textHeight = m.textHeight;
    out.numLines = static_cast<int>(m.lines.size());
    for (const TextLine& l : m.lines) {
        out.lines.push_back({l.x, l.width, l.height, l.ascent, l.descent, l.leading});
    }
    return out;
}

const LaidOutText& TreeRenderer::textOf(const TextField& field) {
    auto& entry = texts[&field];
    const std::uint64_t version = field.renderVersion();
    if (!entry || entry->version != version || entry->width != field.fieldWidth() ||
        entry->wordWrap != field.wordWrap()) {
        auto fresh = std::make_unique<TextEntry>();
        fresh->version = version;
        fresh->width = field.fieldWidth();
        fresh->wordWrap = field.wordWrap();
        fresh->laid = TextEngine::shared().layout(requestFor(field));
        entry = std::move(fresh);
    }
    entry->lastUsed = frame;
    return *entry->laid;
}

// --- the walk --------------------------------------------------------------------------------

void TreeRenderer::drawObject(Pass& pass, const DisplayObject& o, const Matrix& world,
                              const ColorTransform& parentColor, bool asRoot, bool asMask,
                              bool skipMask) {
    if (!asRoot && !asMask && (o.isMask() || !o.visible())) {
        return;
    }
    // A collapsed (scale 0) or broken transform shows nothing, and cairo must never see it: a
    // context given a singular matrix refuses all further drawing.
    if (singular(world)) {
        return;
    }
    ColorTransform color = parentColor;
    if (asMask) {
        // A mask shows through its shape only; its colour and alpha play no part.
        color = ColorTransform();
    } else if (!asRoot) {
        color = o.colorTransform();
        color.concat(parentColor);
    }
    if (invisible(color)) {
        return;
    }
    if (pass.isHidden(o) && !asMask && !skipMask && !asRoot &&
        (o.mask() || !o.appliedFilters().empty() || o.cacheAsBitmap() ||
         !dynamic_cast<const DisplayObjectContainer*>(&o))) {
        return;
    }
    if (o.mask() && !skipMask && !asMask) {
        drawMasked(pass, o, world, parentColor, asRoot);
        return;
    }
    if (!o.appliedFilters().empty() || o.cacheAsBitmap()) {
        drawFiltered(pass, o, world, color);
        return;
    }
    drawContent(pass, o, world, color);
}

void TreeRenderer::drawMasked(Pass& pass, const DisplayObject& o, const Matrix& world,
                              const ColorTransform& parentColor, bool asRoot) {
    const DisplayObject& mask = *o.mask();
    const Matrix maskWorld = Matrix::product(mask.concatenatedMatrix(), pass.rootToDevice);
    const IntRect clip = maskArea(mask, maskWorld, pass.deviceW, pass.deviceH);
    if (clip.empty()) {
        return;
    }
    // Drawn through cairo groups into the frame: what is recorded goes in first, and nothing
    // inside is recorded.
    settle(pass);
    FrameWrites* const recording = pass.writes;
    pass.writes = nullptr;
    cairo_t* cr = pass.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, clip.x0, clip.y0, clip.width(), clip.height());
    cairo_clip(cr);
    cairo_push_group(cr);
    drawObject(pass, o, world, parentColor, asRoot, false, true);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_push_group(cr);
    const bool wasMask = pass.maskMode;
    pass.maskMode = true;
    drawObject(pass, mask, maskWorld, ColorTransform(), true, true, false);
    pass.maskMode = wasMask;
    cairo_pattern_t* coverage = cairo_pop_group(cr);
    cairo_identity_matrix(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, coverage);
    cairo_pattern_destroy(coverage);
    cairo_pattern_destroy(content);
    cairo_restore(cr);
    pass.writes = recording;
}

void TreeRenderer::drawContent(Pass& pass, const DisplayObject& o, const Matrix& world,
                               const ColorTransform& color) {
    if (const auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
        drawBitmap(pass, *bitmap, world, color);
        return;
    }
    if (const auto* shape = dynamic_cast<const Shape*>(&o)) {
        drawVector(pass, o, shape->graphics(), world, color);
        return;
    }
    if (const auto* field = dynamic_cast<const TextField*>(&o)) {
        drawText(pass, *field, world, color);
        return;
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(&o); sprite && !pass.isHidden(o)) {
        drawVector(pass, o, sprite->graphics(), world, color);
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        for (const auto& child : container->children()) {
            drawObject(pass, *child, Matrix::product(child->transformMatrix(), world), color, false,
                       false, false);
        }
    }
}

// --- what opaque art hides ------------------------------------------------------------------

// Mirrors drawObject from the last object drawn to the first, so `covered` holds what is drawn
// after the object being looked at. Only draws that replace every pixel of a rectangle count:
// opaque pictures and snapshots placed on whole pixels at full alpha, untinted.
void TreeRenderer::findCovered(Occlusion& occ, const DisplayObject& o, const Matrix& world,
                               const ColorTransform& parentColor) {
    if (o.isMask() || !o.visible() || singular(world)) {
        return;
    }
    ColorTransform color = o.colorTransform();
    color.concat(parentColor);
    if (invisible(color)) {
        return;
    }
    if (const auto& mask = o.mask()) {
        // Drawn through a group: hidden as a whole or not at all.
        const Matrix maskWorld = mask->concatenatedMatrix();
        if (occ.covers(maskArea(*mask, maskWorld, occ.deviceW, occ.deviceH))) {
            occ.hidden->insert(&o);
        }
        return;
    }
    if (!o.appliedFilters().empty() || o.cacheAsBitmap()) {
        const IntRect area = filterArea(o, linearPart(world));
        if (occ.covers(shifted(area, snapped(world.tx), snapped(world.ty)))) {
            occ.hidden->insert(&o);
        }
        return;
    }
    if (const auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
        const auto& data = bitmap->bitmapData();
        if (!data || !data->data()) {
            return;
        }
        const IntRect area = roundedOut(world.transformRect(data->rect()), 2);
        if (occ.covers(area)) {
            occ.hidden->insert(&o);
            return;
        }
        occ.noteUncovered(o, area);
        if (!addOpaqueBitmap(occ, *bitmap, world, color)) {
            addOpaqueSnapshot(occ, o, world, color);
        }
        return;
    }
    if (const auto* field = dynamic_cast<const TextField*>(&o)) {
        // Text never leaves its box.
        const Rectangle box(0, 0, field->fieldWidth(), field->fieldHeight());
        const IntRect area = roundedOut(world.transformRect(box), 2);
        if (occ.covers(area)) {
            occ.hidden->insert(&o);
            return;
        }
        occ.noteUncovered(o, area);
        addOpaqueSnapshot(occ, o, world, color);
        return;
    }
    const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o);
    if (container) {
        const auto& children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            findCovered(occ, **it, Matrix::product((*it)->transformMatrix(), world), color);
        }
    }
    const Graphics* graphics = nullptr;
    if (const auto* shape = dynamic_cast<const Shape*>(&o)) {
        graphics = &shape->graphics();
    } else if (const auto* sprite = dynamic_cast<const Sprite*>(&o)) {
        graphics = &sprite->graphics();
    }
    if (!graphics || graphics->empty()) {
        return;
    }
    // Vector art drawn directly (not through a snapshot) is not cut to its bounds: only what
    // will be composited from a snapshot can be left out.
    if (!hideCachedLook(occ, o, graphics->bounds(), world)) {
        IntRect rect;
        std::uint32_t argb = 0;
        if (solidRect(*graphics, world, color, rect, argb)) {
            occ.add(rect);
        } else {
            addOpaqueSnapshot(occ, o, world, color);
        }
    }
}

bool TreeRenderer::hideCachedLook(Occlusion& occ, const DisplayObject& o,
                                  const Rectangle& localBounds, const Matrix& world) const {
    if (localBounds.isEmpty()) {
        return false;
    }
    const IntRect rect = roundedOut(linearPart(world).transformRect(localBounds), 1);
    if (rect.empty() || rect.width() > Surface::MAX_SIDE || rect.height() > Surface::MAX_SIDE ||
        static_cast<long>(rect.width()) * rect.height() > Surface::MAX_PIXELS) {
        return false;
    }
    // drawCachedLook goes direct once a look has changed MISSES_BEFORE_DIRECT frames running.
    const auto it = snapshots.find(&o);
    if (it != snapshots.end()) {
        const Snapshot& snap = *it->second;
        const bool same =
            snap.version == o.renderVersion() && sameLinear(world, snap.a, snap.b, snap.c, snap.d);
        if (!same && snap.misses + 1 >= MISSES_BEFORE_DIRECT) {
            return false;
        }
    }
    const IntRect area = shifted(rect, snapped(world.tx), snapped(world.ty));
    if (!occ.covers(area)) {
        occ.noteUncovered(o, area);
        return false;
    }
    occ.hidden->insert(&o);
    return true;
}

bool TreeRenderer::addOpaqueSnapshot(Occlusion& occ, const DisplayObject& o, const Matrix& world,
                                     const ColorTransform& color) const {
    if (!color.isAlphaOnly() || color.alphaMultiplier < 1) {
        return false;
    }
    const auto it = snapshots.find(&o);
    if (it == snapshots.end()) {
        return false;
    }
    const Snapshot& snap = *it->second;
    if (!snap.drawn() || snap.version != o.renderVersion() ||
        !sameLinear(world, snap.a, snap.b, snap.c, snap.d)) {
        return false;
    }
    const int x = snapped(world.tx) + snap.originX, y = snapped(world.ty) + snap.originY;
    if (snap.opaque) {
        occ.add({x, y, x + snap.width(), y + snap.height()});
        return true;
    }
    // Not opaque throughout, yet its rows' runs of one opaque colour (a speech bubble's body)
    // replace what is under them: long bands of rows with the same run cover too. Short
    // bands (a rounded corner's rows) are left out, so the covered region stays a few
    // rectangles.
    bool added = false;
    const auto& runs = snap.runs;
    size_t start = 0;
    for (size_t r = 1; r <= runs.size(); ++r) {
        const RowRun& first = runs[start];
        if (r < runs.size() && runs[r].x0 == first.x0 && runs[r].x1 == first.x1 &&
            (runs[r].value >> 24) == 0xFF) {
            continue;
        }
        if ((first.value >> 24) == 0xFF && first.x1 > first.x0 &&
            r - start >= static_cast<size_t>(OPAQUE_BAND_MIN_ROWS)) {
            occ.add(
                {x + first.x0, y + static_cast<int>(start), x + first.x1, y + static_cast<int>(r)});
            added = true;
        }
        start = r;
    }
    return added;
}

bool TreeRenderer::addOpaqueBitmap(Occlusion& occ, const Bitmap& bitmap, const Matrix& world,
                                   const ColorTransform& color) const {
    // The conditions under which drawBitmap copies the picture straight.
    const auto& data = bitmap.bitmapData();
    const WholeScale scale = wholeScaleOf(world);
    const int kx = scale.kx, ky = scale.ky;
    const bool alphaOnly = color.isAlphaOnly();
    if (!scale.whole || (alphaOnly && color.alphaMultiplier < 1)) {
        return false;
    }
    int sw = data->width(), sh = data->height();
    bool opaque = false;
    if (laysBlocks(*data, world, color, kx, ky)) {
        // At full alpha only a single pixel's blocks replace what is under them.
        if (sw != 1 || sh != 1) {
            return false;
        }
        opaque = data->opaque();
        sw = kx;
        sh = ky;
    } else if (kx > 1 || ky > 1 || !alphaOnly) {
        const auto it = pictures.find(
            {data.get(), data->version(), kx, ky, alphaOnly ? ColorTransform() : color});
        if (it == pictures.end()) {
            return false;
        }
        opaque = it->second->opaque;
        sw = it->second->surface.width();
        sh = it->second->surface.height();
    } else {
        opaque = data->opaque();
    }
    const bool snap = bitmap.pixelSnapping() != PixelSnapping::Never || kx > 1 || ky > 1;
    const double tx = snap ? snapped(world.tx) : world.tx;
    const double ty = snap ? snapped(world.ty) : world.ty;
    if (!opaque || tx != std::floor(tx) || ty != std::floor(ty) || std::fabs(tx) > 1e7 ||
        std::fabs(ty) > 1e7) {
        return false;
    }
    const int x = static_cast<int>(tx), y = static_cast<int>(ty);
    IntRect area;
    area.x0 = world.a < 0 ? x - sw : x;
    area.y0 = world.d < 0 ? y - sh : y;
    area.x1 = area.x0 + sw;
    area.y1 = area.y0 + sh;
    occ.add(area);
    return true;
}

// --- pictures --------------------------------------------------------------------------------

const TreeRenderer::Picture* TreeRenderer::picture(const BitmapData& data, int scaleX, int scaleY,
                                                   const ColorTransform& color) {
    PictureKey key{&data, data.version(), scaleX, scaleY, color};
    auto it = pictures.find(key);
    if (it != pictures.end()) {
        it->second->lastUsed = frame;
        ++counters.scaledReused;
        return it->second.get();
    }
    const long w = static_cast<long>(data.width()) * scaleX;
    const long h = static_cast<long>(data.height()) * scaleY;
    if (w > Surface::MAX_SIDE || h > Surface::MAX_SIDE || w * h > Surface::MAX_PIXELS) {
        return nullptr;
    }
    auto entry = std::make_unique<Picture>();
    entry->surface = Surface(static_cast<int>(w), static_cast<int>(h));
    if (!entry->surface.valid()) {
        return nullptr;
    }
    const PixelView source{const_cast<std::uint32_t*>(data.data()), data.width(), data.height(),
                           data.width()};
    const PixelView target = entry->surface.pixels();
    PixelOps::scaleNearest(source, target, scaleX, scaleY);
    if (!color.isIdentity()) {
        // A picture's every pixel exists, so an alpha offset shows even its transparent ones.
        PixelOps::applyTransform(target, channels(color));
    }
    entry->surface.markDirty();
    // Scaling keeps a picture's opacity; a colour transform may change it.
    entry->opaque = color.isIdentity() ? data.opaque() : entry->surface.computeOpaque();
    entry->lastUsed = frame;
    ++counters.scaledBuilt;
    const Picture* out = entry.get();
    pictures[key] = std::move(entry);
    return out;
}

void TreeRenderer::drawBitmap(Pass& pass, const Bitmap& bitmap, const Matrix& world,
                              const ColorTransform& color) {
    const auto& data = bitmap.bitmapData();
    if (!data || !data->data()) {
        return;
    }
    const IntRect device = roundedOut(world.transformRect(data->rect()), 1);
    if (device.x1 <= 0 || device.y1 <= 0 || device.x0 >= pass.deviceW ||
        device.y0 >= pass.deviceH) {
        return;
    }
    const WholeScale scale = wholeScaleOf(world);
    if (!(scale.whole && (pass.useCache || (scale.kx == 1 && scale.ky == 1)))) {
        drawTurnedBitmap(pass, bitmap, world, color);
        return;
    }
    drawBlockBitmap(pass, bitmap, world, color, scale.kx, scale.ky);
}

// Turned or freely scaled: through a device-space snapshot when caching, else painted.
void TreeRenderer::drawTurnedBitmap(Pass& pass, const Bitmap& bitmap, const Matrix& world,
                                    const ColorTransform& color) {
    const auto& data = bitmap.bitmapData();
    const bool alphaOnly = color.isAlphaOnly();
    const double alpha = alphaOnly ? std::clamp(color.alphaMultiplier, 0.0, 1.0) : 1.0;
    const ColorTransform tint = alphaOnly ? ColorTransform() : color;
    cairo_t* cr = pass.cr;
    const bool bilinear = bitmap.smoothing() || pass.smoothing;
    Matrix m = world;
    if (bitmap.pixelSnapping() == PixelSnapping::Always) {
        m.tx = snapped(m.tx);
        m.ty = snapped(m.ty);
    }
    if (pass.useCache && !pass.maskMode) {
        // A device-space snapshot, kept while the turn and scale stay the same.
        const PixelView src = viewOf(*data);
        drawCachedLook(
            pass, bitmap, data->rect(), m, color,
            [&](cairo_t* c, double a) {
                paintPicture(c, src, bilinear, a, pass.writes, pass.frame);
            },
            false, true);
        return;
    }
    const Picture* prepared = alphaOnly ? nullptr : picture(*data, 1, 1, tint);
    const PixelView src = prepared ? prepared->surface.pixels() : viewOf(*data);
    cairo_save(cr);
    setCairoMatrix(cr, m);
    paintPicture(cr, src, bilinear, alpha, pass.writes, pass.frame);
    cairo_restore(cr);
}

// Whole-number scales: each picture pixel a block of device pixels, from a copy made once at
// that scale, placed on whole pixels. Small or faded pictures are laid straight in; others are
// copied on whole pixels, or else painted through cairo.
bool TreeRenderer::laysBlocks(const BitmapData& data, const Matrix& world,
                              const ColorTransform& color, int kx, int ky) const {
    if (!leanLooks || !color.isAlphaOnly() || (kx == 1 && ky == 1) || !(world.a > 0) ||
        !(world.d > 0)) {
        return false;
    }
    // Where a scaled copy would be laid over the frame (faded, or translucent: the dive's
    // texture, 50 MB at 3840x2160 as a copy), and a single pixel stretched over an area (a
    // fade's colour), which the copy would replace it with. Opaque pictures at full alpha keep
    // their copies: those are copied straight into the frame.
    const double alpha = std::clamp(color.alphaMultiplier, 0.0, 1.0);
    const bool onePixel = data.width() == 1 && data.height() == 1;
    return alpha < 1 || onePixel || !data.opaque();
}

void TreeRenderer::drawBlockBitmap(Pass& pass, const Bitmap& bitmap, const Matrix& world,
                                   const ColorTransform& color, int kx, int ky) {
    const auto& data = bitmap.bitmapData();
    const bool alphaOnly = color.isAlphaOnly();
    const double alpha = alphaOnly ? std::clamp(color.alphaMultiplier, 0.0, 1.0) : 1.0;
    if (laysBlocks(*data, world, color, kx, ky)) {
        ImageTarget target;
        if (target.open(pass.cr)) {
            const PixelView px = viewOf(*data);
            const int x = snapped(world.tx) + static_cast<int>(target.offsetX);
            const int y = snapped(world.ty) + static_cast<int>(target.offsetY);
            const BlitClip reach{
                x, y,
                static_cast<int>(std::min<long>(x + static_cast<long>(px.width) * kx, 1 << 30)),
                static_cast<int>(std::min<long>(y + static_cast<long>(px.height) * ky, 1 << 30))};
            layParts(pass.recorderFor(target), target, pass.partsOf(&bitmap), counters.partlyLaid,
                     reach, [px, x, y, kx, ky, alpha](const PixelView& to, const BlitClip& clip) {
                         BitmapBlit::drawBlocks(px, to, clip, x, y, kx, ky, alpha);
                     });
            ++counters.blockPictures;
            return;
        }
    }
    const ColorTransform tint = alphaOnly ? ColorTransform() : color;
    const Picture* prepared = nullptr;
    if (kx > 1 || ky > 1 || !alphaOnly) {
        prepared = picture(*data, kx, ky, tint);
    }
    const double sx = world.a < 0 ? -1 : 1, sy = world.d < 0 ? -1 : 1;
    const bool snap = bitmap.pixelSnapping() != PixelSnapping::Never || kx > 1 || ky > 1;
    Matrix m(sx, 0, 0, sy, snap ? snapped(world.tx) : world.tx,
             snap ? snapped(world.ty) : world.ty);
    if (!prepared) {
        m = Matrix(sx * kx, 0, 0, sy * ky, m.tx, m.ty);
    }
    cairo_surface_t* wrapped = nullptr;
    cairo_surface_t* source = prepared ? prepared->surface.get() : nullptr;
    const bool opaque = prepared ? prepared->opaque : data->opaque();
    if (!source) {
        wrapped = GraphicsPainter::wrap(*data);
        source = wrapped;
    }
    const int sw = source ? cairo_image_surface_get_width(source) : 0;
    const int sh = source ? cairo_image_surface_get_height(source) : 0;
    if (source && (alpha < 1 || sw * sh <= SMALL_PICTURE) && !(opaque && alpha >= 1)) {
        // Small or faded pictures (particles): cairo's set-up per draw costs more than the
        // pixels, so they go straight in.
        layBlocks(pass, bitmap, prepared ? prepared->surface.pixels() : viewOf(*data), m, alpha);
        source = nullptr;
    }
    if (source && alpha >= 1 && m.a == 1 && m.d == 1 && m.tx == std::floor(m.tx) &&
        m.ty == std::floor(m.ty) && std::fabs(m.tx) < 1e7 && std::fabs(m.ty) < 1e7 &&
        copyBlocks(pass, bitmap, prepared, m, opaque)) {
        source = nullptr;
    }
    if (source) {
        paintBlocks(pass, source, m, opaque, alpha);
    }
    if (wrapped) {
        cairo_surface_destroy(wrapped);
    }
}

void TreeRenderer::layBlocks(Pass& pass, const Bitmap& bitmap, const PixelView& px, const Matrix& m,
                             double alpha) {
    cairo_t* cr = pass.cr;
    ImageTarget target;
    if (target.open(cr)) {
        // Only where no opaque art drawn later lands: a faded backdrop texture under the
        // tiles is laid beside them.
        const Matrix device(m.a, 0, 0, m.d, m.tx + target.offsetX, m.ty + target.offsetY);
        layParts(pass.recorderFor(target), target, pass.partsOf(&bitmap), counters.partlyLaid,
                 reachOf(px, device),
                 [px, device, alpha](const PixelView& to, const BlitClip& clip) {
                     BitmapBlit::draw(px, to, clip, device, alpha, false);
                 });
    } else {
        cairo_save(cr);
        setCairoMatrix(cr, m);
        paintPicture(cr, px, false, alpha, pass.writes, pass.frame);
        cairo_restore(cr);
    }
}

bool TreeRenderer::copyBlocks(Pass& pass, const Bitmap& bitmap, const Picture* prepared,
                              const Matrix& m, bool opaque) {
    ImageTarget target;
    if (!target.open(pass.cr)) {
        return false;
    }
    const auto& data = bitmap.bitmapData();
    const PixelView px = prepared ? prepared->surface.pixels() : viewOf(*data);
    const int tx = static_cast<int>(m.tx + target.offsetX);
    const int ty = static_cast<int>(m.ty + target.offsetY);
    layParts(pass.recorderFor(target), target, pass.partsOf(&bitmap), counters.partlyLaid,
             {tx, ty, tx + px.width, ty + px.height},
             [px, opaque, tx, ty](const PixelView& to, const BlitClip& clip) {
                 if (opaque) {
                     PixelComposite::copy(px, to, clip, tx, ty);
                 } else {
                     PixelComposite::over(px, to, clip, tx, ty);
                 }
             });
    return true;
}

void TreeRenderer::paintBlocks(Pass& pass, cairo_surface_t* source, const Matrix& m, bool opaque,
                               double alpha) {
    cairo_t* cr = pass.cr;
    settle(pass);
    cairo_save(cr);
    setCairoMatrix(cr, m);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Filling the picture's own rectangle rather than painting keeps cairo to its area.
    cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(source),
                    cairo_image_surface_get_height(source));
    const bool onWholePixels = m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty) &&
                               std::fabs(m.a) == 1 && std::fabs(m.d) == 1;
    if (opaque && alpha >= 1 && onWholePixels) {
        // An opaque picture on whole pixels replaces what is under it: a straight copy.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
    } else if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

// --- snapshots -------------------------------------------------------------------------------

void TreeRenderer::composite(Pass& pass, Snapshot& snap, double x, double y,
                             const ColorTransform& color, bool keepTransparent,
                             const DisplayObject* owner) {
    if (snap.rows()) {
        compositeRows(pass, snap, x, y, color, keepTransparent, owner);
        return;
    }
    if (!snap.surface.valid()) {
        return;
    }
    const Surface* source = &snap.surface;
    double alpha = 1;
    if (color.isAlphaOnly()) {
        alpha = std::clamp(color.alphaMultiplier, 0.0, 1.0);
    } else {
        if (!snap.tinted.valid() || !(snap.tintedBy == color)) {
            snap.tinted = snap.surface.clone();
            PixelOps::applyTransform(snap.tinted.pixels(), channels(color), keepTransparent);
            snap.tinted.markDirty();
            snap.tintedBy = color;
        }
        source = &snap.tinted;
    }
    cairo_t* cr = pass.cr;
    const bool whole = x == std::floor(x) && y == std::floor(y);
    if (whole && alpha >= 1 && std::fabs(x) < 1e7 && std::fabs(y) < 1e7) {
        // Straight into the pixels: one pass, and rows of one colour (a translucent gradient
        // layer) read only the target.
        ImageTarget target;
        if (target.open(cr)) {
            const int tx = static_cast<int>(x + target.offsetX);
            const int ty = static_cast<int>(y + target.offsetY);
            const bool untinted = source == &snap.surface;
            const PixelView px = source->pixels();
            const std::vector<RowRun>* runs = untinted && !snap.runs.empty() ? &snap.runs : nullptr;
            const bool copies = untinted && snap.opaque;
            layParts(pass.recorderFor(target), target, pass.partsOf(owner), counters.partlyLaid,
                     {tx, ty, tx + px.width, ty + px.height},
                     [px, copies, tx, ty, runs](const PixelView& to, const BlitClip& clip) {
                         if (copies) {
                             PixelComposite::copy(px, to, clip, tx, ty, runs);
                         } else {
                             PixelComposite::over(px, to, clip, tx, ty, runs);
                         }
                     });
            return;
        }
    }
    if (whole && alpha < 1 && std::fabs(x) < 1e7 && std::fabs(y) < 1e7) {
        // Faded (a light shaft, a fading label): as cairo paints it with that alpha.
        ImageTarget target;
        if (target.open(cr)) {
            const int tx = static_cast<int>(x + target.offsetX);
            const int ty = static_cast<int>(y + target.offsetY);
            const PixelView px = source->pixels();
            layParts(pass.recorderFor(target), target, pass.partsOf(owner), counters.partlyLaid,
                     {tx, ty, tx + px.width, ty + px.height},
                     [px, tx, ty, alpha](const PixelView& to, const BlitClip& clip) {
                         PixelComposite::overFaded(px, to, clip, tx, ty, alpha);
                     });
            return;
        }
    }
    settle(pass);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, source->get(), x, y);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    if (whole && alpha >= 1 && snap.opaque && source == &snap.surface) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, x, y, source->width(), source->height());
        cairo_fill(cr);
    } else if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void TreeRenderer::compositeRows(Pass& pass, Snapshot& snap, double x, double y,
                                 const ColorTransform& color, bool keepTransparent,
                                 const DisplayObject* owner) {
    // Each row's value as composite() lays the row's pixels: faded by the paint alpha, or
    // through the colour transform.
    auto values = std::make_shared<std::vector<std::uint32_t>>(snap.runs.size());
    for (size_t r = 0; r < snap.runs.size(); ++r) {
        (*values)[r] = snap.runs[r].value;
    }
    if (color.isAlphaOnly()) {
        const double alpha = std::clamp(color.alphaMultiplier, 0.0, 1.0);
        if (alpha < 1) {
            for (std::uint32_t& v : *values) {
                v = PixelComposite::faded(v, alpha);
            }
        }
    } else {
        PixelOps::applyTransform({values->data(), 1, static_cast<int>(values->size()), 1},
                                 channels(color), keepTransparent);
    }
    const int w = snap.rowsWidth, h = static_cast<int>(values->size());
    ImageTarget target;
    if (x == std::floor(x) && y == std::floor(y) && std::fabs(x) < 1e7 && std::fabs(y) < 1e7 &&
        target.open(pass.cr)) {
        const int tx = static_cast<int>(x + target.offsetX);
        const int ty = static_cast<int>(y + target.offsetY);
        layParts(pass.recorderFor(target), target, pass.partsOf(owner), counters.partlyLaid,
                 {tx, ty, tx + w, ty + h},
                 [values, w, tx, ty](const PixelView& to, const BlitClip& clip) {
                     PixelComposite::overRows(values->data(), static_cast<int>(values->size()), w,
                                              to, clip, tx, ty);
                 });
        return;
    }
    // Elsewhere (off whole pixels, into a target that is not an image): drawn out in full.
    Snapshot full;
    full.surface = Surface(w, h);
    if (!full.surface.valid()) {
        return;
    }
    const PixelView px = full.surface.pixels();
    for (int r = 0; r < h; ++r) {
        std::fill(px.row(r), px.row(r) + w, snap.runs[static_cast<size_t>(r)].value);
    }
    full.surface.markDirty();
    full.opaque = snap.opaque;
    composite(pass, full, x, y, color, keepTransparent, owner);
    if (pass.writes) {
        pass.writes->keep(std::move(full.surface));
        pass.writes->keep(std::move(full.tinted));
    }
}

template <class Paint>
void TreeRenderer::drawCachedLook(Pass& pass, const DisplayObject& o, const Rectangle& localBounds,
                                  const Matrix& world, const ColorTransform& color, Paint&& paint,
                                  bool keepTransparent, bool paintsWithAlpha,
                                  const Graphics* rowsOf) {
    if (localBounds.isEmpty()) {
        return;
    }
    const Matrix linear = linearPart(world);
    // One pixel of margin for the antialiased edge.
    const IntRect rect = roundedOut(linear.transformRect(localBounds), 1);
    if (rect.empty()) {
        return;
    }
    const double fx = std::clamp(world.tx, -1e7, 1e7), fy = std::clamp(world.ty, -1e7, 1e7);
    if (fx + rect.x1 <= 0 || fy + rect.y1 <= 0 || fx + rect.x0 >= pass.deviceW ||
        fy + rect.y0 >= pass.deviceH) {
        return;
    }
    const long area = static_cast<long>(rect.width()) * rect.height();
    const bool fits = rect.width() <= Surface::MAX_SIDE && rect.height() <= Surface::MAX_SIDE &&
                      area <= Surface::MAX_PIXELS;

    Snapshot* snap = nullptr;
    bool direct = !pass.useCache || !fits || pass.maskMode;
    if (!direct) {
        auto& slot = snapshots[&o];
        if (!slot) {
            slot = std::make_unique<Snapshot>();
            slot->version = o.renderVersion() + 1; // differs: built below
            slot->misses = -1;
        }
        snap = slot.get();
        snap->lastUsed = frame;
        const std::uint64_t version = o.renderVersion();
        const bool same =
            snap->version == version && sameLinear(world, snap->a, snap->b, snap->c, snap->d);
        if (same && (snap->drawn() || snap->blank)) {
            snap->misses = 0;
            ++counters.snapshotsReused;
        } else {
            snap->misses = same ? 0 : snap->misses + 1;
            snap->version = version;
            snap->a = world.a, snap->b = world.b, snap->c = world.c, snap->d = world.d;
            snap->tinted = Surface();
            snap->rowsWidth = 0;
            snap->runs.clear();
            LookRows rows;
            if (snap->misses >= MISSES_BEFORE_DIRECT) {
                snap->surface = Surface();
                direct = true;
            } else if (rowsOf && leanLooks && area >= PARTS_MIN_PIXELS &&
                       rowsLook(*rowsOf, linear) &&
                       lookRows(*rowsOf, linear, rect, pass.smoothing, rows)) {
                // Its rows alone: no picture of the look's size to draw, scan and trim.
                snap->surface = Surface();
                snap->originX = rect.x0 + rows.x0;
                snap->originY = rect.y0 + rows.y0;
                snap->blank = rows.values.empty();
                snap->opaque = rows.opaque;
                snap->rowsWidth = snap->blank ? 0 : rows.width;
                snap->runs.reserve(rows.values.size());
                for (std::uint32_t v : rows.values) {
                    snap->runs.push_back({0, rows.width, v});
                }
                ++counters.snapshotsBuilt;
                ++counters.rowLooks;
            } else {
                snap->surface = Surface(rect.width(), rect.height());
                snap->originX = rect.x0;
                snap->originY = rect.y0;
                cairo_t* c = cairo_create(snap->surface.get());
                setCairoMatrix(c, Matrix::product(linear, Matrix(1, 0, 0, 1, -rect.x0, -rect.y0)));
                paint(c, 1.0);
                cairo_destroy(c);
                snap->blank = false;
                snap->trim();
                snap->opaque = snap->surface.valid() && snap->surface.computeOpaque();
                if (snap->surface.valid()) {
                    snap->runs = PixelComposite::findRuns(snap->surface.pixels());
                }
                ++counters.snapshotsBuilt;
            }
        }
    }
    if (!direct) {
        composite(pass, *snap, snapped(world.tx) + snap->originX, snapped(world.ty) + snap->originY,
                  color, keepTransparent, &o);
        return;
    }
    cairo_t* cr = pass.cr;
    if (color.isIdentity() || (paintsWithAlpha && color.isAlphaOnly())) {
        cairo_save(cr);
        setCairoMatrix(cr, world);
        paint(cr, std::clamp(color.alphaMultiplier, 0.0, 1.0));
        cairo_restore(cr);
        return;
    }
    // Drawn afresh into a temporary snapshot of the visible part, coloured, then placed.
    IntRect visible = roundedOut(world.transformRect(localBounds), 1);
    visible.x0 = std::max(visible.x0, 0);
    visible.y0 = std::max(visible.y0, 0);
    visible.x1 = std::min(visible.x1, pass.deviceW);
    visible.y1 = std::min(visible.y1, pass.deviceH);
    if (visible.empty()) {
        return;
    }
    Snapshot temp;
    temp.surface = Surface(visible.width(), visible.height());
    if (!temp.surface.valid()) {
        return;
    }
    cairo_t* c = cairo_create(temp.surface.get());
    setCairoMatrix(c, Matrix::product(world, Matrix(1, 0, 0, 1, -visible.x0, -visible.y0)));
    paint(c, 1.0);
    cairo_destroy(c);
    composite(pass, temp, visible.x0, visible.y0, color, keepTransparent);
    if (pass.writes) {
        // A recorded write may read them.
        pass.writes->keep(std::move(temp.surface));
        pass.writes->keep(std::move(temp.tinted));
    }
}

void TreeRenderer::drawVector(Pass& pass, const DisplayObject& o, const Graphics& graphics,
                              const Matrix& world, const ColorTransform& color) {
    if (graphics.empty()) {
        return;
    }
    IntRect rect;
    std::uint32_t argb = 0;
    if (pass.useCache && !pass.maskMode && solidRect(graphics, world, color, rect, argb)) {
        ImageTarget target;
        if (target.open(pass.cr)) {
            const int ox = static_cast<int>(target.offsetX), oy = static_cast<int>(target.offsetY);
            layParts(pass.recorderFor(target), target, pass.partsOf(&o), counters.partlyLaid,
                     {rect.x0 + ox, rect.y0 + oy, rect.x1 + ox, rect.y1 + oy},
                     [rect, ox, oy, argb](const PixelView& to, const BlitClip& clip) {
                         const int x0 = std::max({clip.x0, rect.x0 + ox, 0});
                         const int x1 = std::min({clip.x1, rect.x1 + ox, to.width});
                         const int y0 = std::max({clip.y0, rect.y0 + oy, 0});
                         const int y1 = std::min({clip.y1, rect.y1 + oy, to.height});
                         for (int y = y0; y < y1 && x0 < x1; ++y) {
                             std::fill(to.row(y) + x0, to.row(y) + x1, argb);
                         }
                     });
            return;
        }
    }
    const bool smooth = pass.smoothing, mask = pass.maskMode;
    TiledRect tiled;
    if (pass.useCache && !mask && !smooth && tiledRect(graphics, world, color, tiled)) {
        ImageTarget target;
        if (target.open(pass.cr)) {
            const int ox = static_cast<int>(target.offsetX), oy = static_cast<int>(target.offsetY);
            const BitmapData& picture = *tiled.fill->bitmap;
            const PixelView tile = viewOf(picture);
            const bool opaque = picture.opaque();
            const IntRect inner = tiled.inner;
            const int originX = tiled.originX + ox, originY = tiled.originY + oy;
            layParts(pass.recorderFor(target), target, pass.partsOf(&o), counters.partlyLaid,
                     {inner.x0 + ox, inner.y0 + oy, inner.x1 + ox, inner.y1 + oy},
                     [tile, inner, ox, oy, originX, originY, opaque](const PixelView& to,
                                                                     const BlitClip& clip) {
                         const BlitClip inside{
                             std::max(clip.x0, inner.x0 + ox), std::max(clip.y0, inner.y0 + oy),
                             std::min(clip.x1, inner.x1 + ox), std::min(clip.y1, inner.y1 + oy)};
                         PixelComposite::overTiled(tile, to, inside, originX, originY, opaque);
                     });
            // The soft edges, the strips of the rectangle outside its whole pixels, are filled
            // by cairo as thin rectangles of the same fill: the same coverage as the whole one.
            const Rectangle& b = tiled.box;
            const IntRect& in = tiled.inner;
            const Rectangle edges[] = {
                {b.x, b.y, b.width, in.y0 - b.y},
                {b.x, double(in.y1), b.width, b.bottom() - in.y1},
                {b.x, double(in.y0), in.x0 - b.x, double(in.height())},
                {double(in.x1), double(in.y0), b.right() - in.x1, double(in.height())}};
            Graphics soft;
            Matrix place(1, 0, 0, 1, tiled.shiftX, tiled.shiftY);
            soft.beginBitmapFill(tiled.fill->bitmap, &place, true, false);
            bool anyEdge = false;
            for (const Rectangle& e : edges) {
                if (e.width > 0 && e.height > 0) {
                    soft.drawRect(e.x, e.y, e.width, e.height);
                    anyEdge = true;
                }
            }
            if (anyEdge) {
                soft.endFill();
                cairo_t* cr = pass.cr;
                cairo_save(cr);
                cairo_identity_matrix(cr);
                settleUnder(pass, inkOf(cr, [&](cairo_t* ink) {
                                GraphicsPainter::paint(ink, soft, false, false);
                            }));
                GraphicsPainter::paint(cr, soft, false, false);
                cairo_restore(cr);
            }
            return;
        }
    }
    drawCachedLook(
        pass, o, graphics.bounds(), world, color,
        [&](cairo_t* c, double) {
            if (c == pass.cr) {
                settleUnder(pass, inkOf(c, [&](cairo_t* ink) {
                                GraphicsPainter::paint(ink, graphics, smooth, mask);
                            }));
            }
            GraphicsPainter::paint(c, graphics, smooth, mask);
        },
        true, false, &graphics);
}

void TreeRenderer::drawText(Pass& pass, const TextField& field, const Matrix& world,
                            const ColorTransform& color) {
    const double w = field.fieldWidth(), h = field.fieldHeight();
    const Rectangle box(0, 0, w, h);
    const LaidOutText& laid = textOf(field);
    drawCachedLook(
        pass, field, box, world, color,
        [&](cairo_t* c, double) {
            if (c == pass.cr) {
                settle(pass);
            }
            cairo_save(c);
            if (field.background()) {
                const std::uint32_t bg = field.backgroundColor();
                cairo_rectangle(c, 0, 0, w, h);
                cairo_set_source_rgb(c, channel(bg, 16), channel(bg, 8), channel(bg, 0));
                cairo_fill(c);
            }
            // Text shows only inside the box.
            cairo_rectangle(c, 0, 0, w, h);
            cairo_clip(c);
            laid.draw(c, TextField::GUTTER, TextField::GUTTER);
            cairo_reset_clip(c);
            if (field.border()) {
                const std::uint32_t bc = field.borderColor();
                double lw = 1, dummy = 0;
                cairo_device_to_user_distance(c, &lw, &dummy);
                cairo_set_line_width(c, std::fabs(lw));
                cairo_rectangle(c, 0.5 * std::fabs(lw), 0.5 * std::fabs(lw), w - std::fabs(lw),
                                h - std::fabs(lw));
                cairo_set_source_rgb(c, channel(bc, 16), channel(bc, 8), channel(bc, 0));
                cairo_stroke(c);
            }
            cairo_restore(c);
        },
        true, false);
}

void TreeRenderer::drawFiltered(Pass& pass, const DisplayObject& o, const Matrix& world,
                                const ColorTransform& color) {
    const Matrix linear = linearPart(world);
    const IntRect rect = filterArea(o, linear);
    if (rect.empty()) {
        return;
    }
    const double fx = std::clamp(world.tx, -1e7, 1e7), fy = std::clamp(world.ty, -1e7, 1e7);
    if (fx + rect.x1 <= 0 || fy + rect.y1 <= 0 || fx + rect.x0 >= pass.deviceW ||
        fy + rect.y0 >= pass.deviceH) {
        return;
    }
    Snapshot temp;
    Snapshot* snap = &temp;
    const std::uint64_t signature = subtreeSignature(o);
    bool build = true;
    if (pass.useCache) {
        auto& slot = filtered[&o];
        if (!slot) {
            slot = std::make_unique<Snapshot>();
        }
        snap = slot.get();
        snap->lastUsed = frame;
        build = !((snap->surface.valid() || snap->blank) && snap->version == signature &&
                  sameLinear(world, snap->a, snap->b, snap->c, snap->d) &&
                  snap->builtX == rect.x0 && snap->builtY == rect.y0 &&
                  snap->builtW == rect.width() && snap->builtH == rect.height());
    }
    if (build) {
        snap->version = signature;
        snap->a = world.a, snap->b = world.b, snap->c = world.c, snap->d = world.d;
        snap->originX = snap->builtX = rect.x0;
        snap->originY = snap->builtY = rect.y0;
        snap->builtW = rect.width();
        snap->builtH = rect.height();
        snap->tinted = Surface();
        snap->opaque = false;
        snap->blank = false;
        snap->surface = Surface(rect.width(), rect.height());
        if (!snap->surface.valid()) {
            trace("Filtered object too large to draw", rect.width(), rect.height());
            return;
        }
        const Matrix toSurface = Matrix::product(linear, Matrix(1, 0, 0, 1, -rect.x0, -rect.y0));
        cairo_t* c = cairo_create(snap->surface.get());
        Pass inside;
        inside.cr = c;
        inside.deviceW = rect.width();
        inside.deviceH = rect.height();
        inside.useCache = false;
        inside.smoothing = pass.smoothing;
        inside.rootToDevice = Matrix::product(o.concatenatedMatrix().inverted(), toSurface);
        drawContent(inside, o, toSurface, ColorTransform());
        cairo_destroy(c);
        const PixelView px = snap->surface.pixels();
        for (const auto& f : o.appliedFilters()) {
            applyFilter(*f, px);
        }
        snap->surface.markDirty();
        snap->trim();
        ++counters.snapshotsBuilt;
    } else {
        ++counters.snapshotsReused;
    }
    if (pass.useCache) {
        composite(pass, *snap, snapped(world.tx) + snap->originX, snapped(world.ty) + snap->originY,
                  color, true);
    } else {
        // Exact placement for drawing into a picture.
        composite(pass, *snap, world.tx + snap->originX, world.ty + snap->originY, color, true);
    }
}

void TreeRenderer::sweep() {
    auto old = [this](std::uint64_t lastUsed) { return lastUsed + KEEP_UNUSED < frame; };
    for (auto* map : {&snapshots, &filtered}) {
        for (auto it = map->begin(); it != map->end();) {
            it = old(it->second->lastUsed) ? map->erase(it) : std::next(it);
        }
    }
    for (auto it = pictures.begin(); it != pictures.end();) {
        it = old(it->second->lastUsed) ? pictures.erase(it) : std::next(it);
    }
    for (auto it = texts.begin(); it != texts.end();) {
        it = old(it->second->lastUsed) ? texts.erase(it) : std::next(it);
    }
    size_t bytes = 0;
    for (auto* map : {&snapshots, &filtered}) {
        for (const auto& [key, snap] : *map) {
            bytes += snap->surface.bytes() + snap->tinted.bytes() +
                     (snap->rows() ? snap->runs.size() * sizeof(RowRun) : 0);
        }
    }
    for (const auto& [key, pic] : pictures) {
        bytes += pic->surface.bytes();
    }
    counters.cachedBytes = bytes;
}

} // namespace platform::render
