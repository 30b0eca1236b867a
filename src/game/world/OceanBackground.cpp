// Ocean backdrop: the water colour interpolated between the colour stops, the texture scaled
// once and shared by its copies, and the rock layer's cells recycled as the camera moves.
#include "game/world/OceanBackground.h"

#include "Main.h"
#include "game/dive/Viewport.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BitmapSlicer.h"
#include "vorn/utils/Colour.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Bitmap;
using platform::BitmapData;
using vorn::utils::BitmapSlicer;
using vorn::utils::Colour;

// Fills the view with the water colour for the camera's depth, slides a sheet of texture copies
// over it and, in high quality, shows rock cells cut from a random grid that repeats in both
// directions. The constructor builds the layers and then calls update, which drives the rest. Rock
// entries move between onScreen and freeList: update retires those outside midViewport, measures
// the others into bounds and has spawnMidTile fill an uncovered edge. Texture alpha and rock tint
// are remembered and passed on to the pictures only when they change.
const std::array<std::string, 8> OceanBackground::MIDTILE_ART = {
    "Midtile_Bottom_1", "Midtile_Bottom_2", "Midtile_Middle_1", "Midtile_Middle_2",
    "Midtile_Top_1",    "Midtile_Top_2",    "Midtile_Single_1", "Midtile_Single_2"};

namespace {

// The art drawn into a new transparent picture of its scaled size; null when it is missing.
std::shared_ptr<BitmapData> drawScaled(const std::string& art, double scale) {
    auto instance = platform::assets().create(art);
    if (!instance) {
        platform::trace("Backdrop art missing: " + art);
        return nullptr;
    }
    const auto box = instance->getBounds(instance.get());
    // Whole pixels only: a box 70 wide at scale 2/3 becomes 46. A side that comes out below one
    // pixel gives null, the same result as missing art.
    const double w = std::trunc(box.width * scale);
    const double h = std::trunc(box.height * scale);
    if (w < 1 || h < 1) {
        return nullptr;
    }
    auto picture = std::make_shared<BitmapData>(w, h, true, 0);
    platform::Matrix m;
    m.scale(scale, scale);
    picture->draw(*instance, &m);
    instance->dispose();
    return picture;
}

// v reduced into (-period, 0], the sign of the remainder following the dividend.
double scrollOffset(double v, std::int32_t period) {
    // The period is 0 while no texture has been built, and fmod by 0 would give NaN as a position.
    if (period <= 0) {
        return 0;
    }
    // With a period of 100, v = 30 gives -30 and v = -30 gives 30, then -70. The result is never
    // positive, so the sheet starts at or before the view's edge and leaves no gap there.
    double offset = -std::fmod(v, period);
    if (offset > 0) {
        offset -= period;
    }
    return offset;
}
} // namespace

OceanBackground::OceanBackground(Viewport* viewportRef, std::vector<double> depths,
                                 std::vector<std::uint32_t> colours, bool isHighQuality)
    : viewportRef(viewportRef), depths(std::move(depths)), colours(std::move(colours)),
      isHighQuality(isHighQuality) {
    setMouseEnabled(false);
    setMouseChildren(false);
    // The parameters have the members' names and were moved from, hence the `this->`. Both lists
    // are cut to the shorter length because colourAt uses one index for both.
    if (this->colours.size() != this->depths.size()) {
        platform::trace("Backdrop colour stops and depths differ in number");
        const std::size_t n = std::min(this->colours.size(), this->depths.size());
        this->colours.resize(n);
        this->depths.resize(n);
    }
    // Has to come before update, which uses ocean without a null check. The rock layer is
    // optional: mid stays null in low quality, and update tests for that.
    buildTexture();
    if (isHighQuality) {
        buildMidLayer();
    }
    update();
}

void OceanBackground::buildTexture() {
    ocean = platform::make<platform::Sprite>();
    ocean->setMouseEnabled(false);
    ocean->setMouseChildren(false);
    addChildAt(ocean, 0);
    // The texture is pixel art at its own size shown at the bitmap scale, a whole number: the
    // renderer lays each of its pixels as a block, the pixels of a copy drawn at that scale and
    // sliced (50 MB at 3840x2160) without the copy.
    auto texture = drawScaled(TEXTURE_ART, 1);
    // Without art, ocean stays an empty sprite and the texture size stays 0, which scrollOffset
    // accepts.
    if (!texture) {
        return;
    }
    const int scale = std::max(1, static_cast<int>(Main::bitmapScaler));
    textureWidth_ = texture->width() * scale;
    textureHeight_ = texture->height() * scale;
    // The extra copy covers the shift to the left: a 1920 pixel screen with a 512 pixel texture
    // needs 4 copies, and a fifth because the sheet can sit up to 511 pixels before the edge.
    const int across = static_cast<int>(std::ceil(double(Main::screenWidth) / textureWidth_)) + 1;
    const int down = static_cast<int>(std::ceil(double(Main::screenHeight) / textureHeight_)) + 1;
    auto first = platform::make<BitmapSlicer>();
    auto shown = platform::make<platform::Bitmap>(texture, platform::PixelSnapping::Auto, false);
    shown->setScaleX(scale);
    shown->setScaleY(scale);
    first->addChild(shown);
    // The first slicer must stay child 0 of ocean, since dispose finds it as the last child left
    // when removing from the end.
    ocean->addChild(first);
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            if (i == 0 && j == 0) {
                continue;
            }
            auto copy = first->duplicate();
            copy->setX(i * textureWidth_);
            copy->setY(j * textureHeight_);
            ocean->addChild(copy);
        }
    }
}

void OceanBackground::buildMidLayer() {
    const double s = Main::bitmapScaler / 3.0;
    for (std::size_t kind = 0; kind < MIDTILE_ART.size(); ++kind) {
        midTileBMD[kind] = drawScaled(MIDTILE_ART[kind], s);
    }
    // The cell size loses its fraction: at a bitmap scale of 2, 62 becomes 41. Positions, grid
    // wrapping and the layer size all build on this whole number.
    midTileWidth_ = static_cast<std::int32_t>(MIDTILE_CELL_WIDTH * s);
    midTileHeight_ = static_cast<std::int32_t>(MIDTILE_CELL_HEIGHT * s);
    // One picture's size serves for all kinds. The margins are half of what the art exceeds its
    // cell by, so a 50 pixel picture on a 41 pixel cell gets a margin of 4.
    if (midTileBMD[7]) {
        midTileAssetWidth = midTileBMD[7]->width();
        midTileAssetHeight = midTileBMD[7]->height();
    }
    tileMarginX_ = (midTileAssetWidth - midTileWidth_) / 2;
    tileMarginY_ = (midTileAssetHeight - midTileHeight_) / 2;
    const int tileW = std::max(1, Main::tileWidth);
    const int tileH = std::max(1, Main::tileHeight);
    // A 1920 pixel screen with 64 pixel tiles gives 30 * 10 = 300 columns; at 41 pixels per cell
    // the pattern repeats every 12300 pixels of the layer.
    midTileGridWidth = static_cast<std::int32_t>(std::ceil(double(Main::screenWidth) / tileW)) *
                       MIDTILE_GRID_SCALER;
    midTileGridHeight = static_cast<std::int32_t>(std::ceil(double(Main::screenHeight) / tileH)) *
                        MIDTILE_GRID_SCALER;
    midLayerWidth_ = midTileGridWidth * midTileWidth_;
    midLayerHeight_ = midTileGridHeight * midTileHeight_;

    auto& draw = platform::random().cosmetic();
    grid.assign(std::max(0, midTileGridWidth),
                std::vector<std::int32_t>(std::max(0, midTileGridHeight)));
    for (int c = 0; c < midTileGridWidth; ++c) {
        for (int r = 0; r < midTileGridHeight; ++r) {
            // Four cells in ten copy their left neighbour, which stretches rock and water into
            // horizontal runs; the others are rock with a chance of 0.2. Columns are the outer
            // loop so that column c - 1 is complete when it is read. The 0 only marks rock until
            // the next pass picks the kind.
            if (draw.uniform() < GEN_CHANCE_SAME) {
                if (c > 0) {
                    grid[c][r] = grid[c - 1][r];
                } else {
                    grid[c][r] = draw.uniform() < GEN_CHANCE_SOLID ? 0 : EMPTY_CELL;
                }
            } else {
                grid[c][r] = draw.uniform() < GEN_CHANCE_SOLID ? 0 : EMPTY_CELL;
            }
        }
    }
    // The kinds follow the rock above and below, the grid wrapping from its last row to its first.
    for (int c = 0; c < midTileGridWidth; ++c) {
        for (int r = 0; r < midTileGridHeight; ++r) {
            if (grid[c][r] == EMPTY_CELL) {
                continue;
            }
            const int above = r > 0 ? r - 1 : midTileGridHeight - 1;
            const int below = r < midTileGridHeight - 1 ? r + 1 : 0;
            const bool up = grid[c][above] != EMPTY_CELL;
            const bool down = grid[c][below] != EMPTY_CELL;
            // Rock on both sides gives a middle piece (2), only above a bottom (0), only below a
            // top (4), neither a single (6); adding 1 picks the second look. The values index
            // MIDTILE_ART and midTileBMD, so their order must match. Rewriting in place is
            // possible because no rock cell becomes EMPTY_CELL, the only value the neighbour tests
            // look for.
            grid[c][r] = up && down ? 2 : (up ? 0 : (down ? 4 : 6));
            if (draw.uniform() < 0.5) {
                grid[c][r] += 1;
            }
        }
    }
    mid = platform::make<platform::Sprite>();
    mid->setMouseEnabled(false);
    mid->setMouseChildren(false);
    addChild(mid);
}

void OceanBackground::setTextureSize(std::int32_t width, std::int32_t height) {
    textureWidth_ = width;
    textureHeight_ = height;
}

std::uint32_t OceanBackground::colourAt(double y) const {
    if (depths.empty()) {
        return 0;
    }
    if (y <= depths.front()) {
        return colours.front();
    }
    std::size_t lower = 0;
    // Finds the last stop strictly above y in the water, relying on ascending depths. At exactly a
    // stop's depth the previous one is chosen and t becomes 1, which yields that stop's own
    // colour.
    for (std::size_t i = 0; i < depths.size(); ++i) {
        if (depths[i] < y) {
            lower = i;
        }
    }
    if (lower + 1 >= depths.size()) {
        return colours.back();
    }
    // The divisor is above 0 even with repeated depths, since depths[lower] < y <= depths[lower +
    // 1]. With stops at 0 and 1000, y = 250 gives t = 0.25, and a red going from 200 to 100
    // becomes 175.
    const double t = (y - depths[lower]) / (depths[lower + 1] - depths[lower]);
    const std::uint32_t a = colours[lower];
    const std::uint32_t b = colours[lower + 1];
    const auto channel = [t](int from, int to) {
        return static_cast<std::uint32_t>(static_cast<int>(from + (to - from) * t));
    };
    const std::uint32_t red = channel(Colour::extractRed(a), Colour::extractRed(b));
    const std::uint32_t green = channel(Colour::extractGreen(a), Colour::extractGreen(b));
    const std::uint32_t blue = channel(Colour::extractBlue(a), Colour::extractBlue(b));
    return red * 65536 + green * 256 + blue;
}

std::uint32_t OceanBackground::update(bool forceRedraw) {
    // dispose releases ocean, so a later call must stop here.
    if (disposed || viewportRef == nullptr) {
        return 0;
    }
    const double x = viewportRef->x;
    const double y = viewportRef->y;
    const std::uint32_t colour = colourAt(y);

    // The fill beneath both layers; a colour and size already drawn are not drawn again.
    if (colour != drawnColour || viewportRef->width != drawnWidth ||
        viewportRef->height != drawnHeight) {
        graphics().clear();
        graphics().beginFill(colour, 1);
        graphics().drawRect(0, 0, viewportRef->width, viewportRef->height);
        graphics().endFill();
        drawnColour = colour;
        drawnWidth = viewportRef->width;
        drawnHeight = viewportRef->height;
    }

    // The opacity grows evenly with depth, 0.04 at y = 350. From 700 down it is set only on a
    // forced update and otherwise keeps its last value.
    if (y < FADE_START_DEPTH) {
        setTextureAlpha(0);
    } else if (y < FADE_END_DEPTH) {
        setTextureAlpha(TEXTURE_ALPHA * y / FADE_END_DEPTH);
    } else if (forceRedraw) {
        setTextureAlpha(TEXTURE_ALPHA);
    }
    // A camera x of 1000 scrolls the texture by 200; a 512 pixel texture repeats after 2560 camera
    // pixels.
    ocean->setX(scrollOffset(x * TEXTURE_SCROLL_FACTOR, textureWidth_));
    ocean->setY(scrollOffset(y * TEXTURE_SCROLL_FACTOR, textureHeight_));

    if (!isHighQuality || !mid) {
        return colour;
    }
    if (y < MIDTILE_FADE_START_DEPTH) {
        setMidTint(Colour::setColour(colour));
    } else if (y < MIDTILE_FADE_END_DEPTH) {
        // The tint strength falls from 1 at -186 to 0.7 at 500; halfway, at y = 157, it is 0.85.
        const double f =
            (y - MIDTILE_FADE_START_DEPTH) / (MIDTILE_FADE_END_DEPTH - MIDTILE_FADE_START_DEPTH);
        setMidTint(Colour::generateTint(colour, MIDTILE_TINT + (1 - f) * 0.3));
    } else {
        setMidTint(Colour::generateTint(colour, MIDTILE_TINT));
    }

    // Set before the loop because placeEntry subtracts this view's position and the visibility
    // test uses its edges.
    midViewport = {x * MIDTILE_SCROLL_FACTOR, y * MIDTILE_SCROLL_FACTOR, viewportRef->width,
                   viewportRef->height};
    bounds = {};
    bool first = true;
    // Runs backwards because a removed slot is filled with the last entry, which has then already
    // been handled.
    for (std::size_t i = onScreen.size(); i-- > 0;) {
        MidTileEntry& entry = onScreen[i];
        placeEntry(entry);
        const bool gone = entry.worldPos.x > midViewport.right() ||
                          entry.worldPos.y > midViewport.bottom() ||
                          entry.worldPos.x + midTileWidth_ < midViewport.left() ||
                          entry.worldPos.y + midTileHeight_ < midViewport.top();
        if (!gone) {
            widenBounds(entry, first);
            continue;
        }
        // Only entries with a picture were added to mid, so open water has nothing to remove.
        if (entry.bitmap->bitmapData() && entry.bitmap->parent() != nullptr) {
            mid->removeChild(entry.bitmap);
        }
        freeList.push_back(std::move(entry));
        // Skipped for the last entry, which would otherwise be moved onto itself.
        if (i != onScreen.size() - 1) {
            onScreen[i] = std::move(onScreen.back());
        }
        onScreen.pop_back();
    }

    const double left = std::trunc(midViewport.left());
    const double right = std::trunc(midViewport.right());
    const double top = std::trunc(midViewport.top());
    const double bottom = std::trunc(midViewport.bottom());
    // A cell size of 0 would keep the loops below from ever advancing.
    if (midTileWidth_ > 0 && midTileHeight_ > 0) {
        // At most one column and one row are filled per update, the left and top edges taking
        // precedence. Spawning does not widen bounds; the next update measures the new cells.
        if (left < bounds.left || right > bounds.right) {
            const double column = left < bounds.left ? left : right;
            for (double cy = top; cy < midViewport.bottom(); cy += midTileHeight_) {
                spawnMidTile(column, cy);
            }
        }
        if (top < bounds.top || bottom > bounds.bottom) {
            const double row = top < bounds.top ? top : bottom;
            for (double cx = left; cx < midViewport.right(); cx += midTileWidth_) {
                spawnMidTile(cx, row);
            }
        }
    }
    return colour;
}

void OceanBackground::setTextureAlpha(double alpha) {
    if (alpha == textureAlpha_) {
        return;
    }
    textureAlpha_ = alpha;
    for (const auto& copy : ocean->children()) {
        if (auto slicer = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(copy)) {
            for (const auto& piece : slicer->children()) {
                piece->setAlpha(alpha);
            }
        }
    }
}

void OceanBackground::setMidTint(const platform::ColorTransform& tint) {
    if (tint == midTint) {
        return;
    }
    // Entries in freeList keep their old tint; spawnMidTile gives them the current one on reuse.
    midTint = tint;
    for (const MidTileEntry& entry : onScreen) {
        entry.bitmap->setColorTransform(midTint);
    }
}

void OceanBackground::placeEntry(MidTileEntry& entry) const {
    // Turns layer coordinates into view coordinates: a corner at 410 with the view at 400 and a
    // margin of 4 is shown at 6, which centres the art on its cell.
    entry.bitmap->setX(entry.worldPos.x - midViewport.x - tileMarginX_);
    entry.bitmap->setY(entry.worldPos.y - midViewport.y - tileMarginY_);
}

void OceanBackground::widenBounds(const MidTileEntry& entry, bool& first) {
    const platform::Point& p = entry.worldPos;
    // The first entry replaces the zeros from the reset, which would otherwise count as real
    // edges.
    if (first) {
        bounds = {p.x, p.y, p.x + midTileWidth_, p.y + midTileHeight_};
        first = false;
        return;
    }
    // All cells have the same size, so one entry can't push out both opposite edges and `else if`
    // is enough.
    if (p.x < bounds.left) {
        bounds.left = p.x;
    } else if (p.x + midTileWidth_ > bounds.right) {
        bounds.right = p.x + midTileWidth_;
    }
    if (p.y < bounds.top) {
        bounds.top = p.y;
    } else if (p.y + midTileHeight_ > bounds.bottom) {
        bounds.bottom = p.y + midTileHeight_;
    }
}

void OceanBackground::spawnMidTile(double x, double y) {
    // Guards the divisions and fmod below, and the grid access: the sizes stay 0 when no rock
    // layer was built.
    if (midTileWidth_ <= 0 || midTileHeight_ <= 0 || midLayerWidth_ <= 0 || midLayerHeight_ <= 0) {
        return;
    }
    // Truncation rounds towards 0, so negative points are moved one cell back first: with 41 pixel
    // cells, -10 becomes -51 and the corner -41, the cell that spans -41 to 0.
    if (x < 0) {
        x -= midTileWidth_;
    }
    if (y < 0) {
        y -= midTileHeight_;
    }
    const platform::Point corner(std::trunc(x / midTileWidth_) * midTileWidth_,
                                 std::trunc(y / midTileHeight_) * midTileHeight_);
    // Wraps the endless layer onto the grid: with 300 columns of 41 pixels, x = 12400 reads column
    // 2, and -51 gives -1, then 299.
    auto column = static_cast<std::int32_t>(std::fmod(x, midLayerWidth_) / midTileWidth_);
    if (column < 0) {
        column += midTileGridWidth;
    }
    auto row = static_cast<std::int32_t>(std::fmod(y, midLayerHeight_) / midTileHeight_);
    if (row < 0) {
        row += midTileGridHeight;
    }
    const std::int32_t kind = grid[column][row];
    const std::shared_ptr<BitmapData> image =
        kind == EMPTY_CELL ? nullptr : midTileBMD[static_cast<std::size_t>(kind)];
    // Reuses a retired entry and its Bitmap before making a new one. The picture is replaced even
    // by null, so that no old rock shows in open water.
    if (!freeList.empty()) {
        onScreen.push_back(std::move(freeList.back()));
        freeList.pop_back();
        onScreen.back().bitmap->setBitmapData(image);
        onScreen.back().worldPos = corner;
    } else {
        onScreen.emplace_back(platform::make<Bitmap>(image), corner);
    }
    MidTileEntry& entry = onScreen.back();
    entry.bitmap->setColorTransform(midTint);
    placeEntry(entry);
    // Open water only marks its cell as covered.
    if (image) {
        mid->addChild(entry.bitmap);
    }
}

void OceanBackground::dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    if (ocean) {
        // The copies share the first slicer's pieces: freed once, through it.
        std::shared_ptr<BitmapSlicer> first;
        // Taking children from the end leaves child 0, the original slicer, as the last one
        // removed.
        while (ocean->numChildren() > 0) {
            auto child = ocean->removeChildAt(ocean->numChildren() - 1);
            if (ocean->numChildren() == 0) {
                first = std::dynamic_pointer_cast<BitmapSlicer>(child);
            }
        }
        if (first) {
            first->dispose();
        }
        removeChild(ocean);
        ocean.reset();
    }
    if (mid) {
        onScreen.clear();
        freeList.clear();
        // The entries share these pictures, so they are freed here once per kind and not per
        // entry; kinds whose art was missing are null.
        for (auto& image : midTileBMD) {
            if (image) {
                image->dispose();
                image.reset();
            }
        }
        grid.clear();
        mid->removeChildren();
        removeChild(mid);
        mid.reset();
    }
    graphics().clear();
    Sprite::dispose();
}

} // namespace game
