// The lowest layer of a dive: a fill in the water colour of the camera's depth, a faint texture
// that scrolls at a fifth of the camera's speed and, in high quality, a parallax layer of rock
// silhouettes at half its speed that takes on the water colour.
#pragma once

#include "game/world/MidTileEntry.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Rectangle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace game {

class Viewport;

class OceanBackground : public platform::Sprite {
public:
    static constexpr int MIDTILE_CELL_WIDTH = 62;
    static constexpr int MIDTILE_CELL_HEIGHT = 62;
    static constexpr int MIDTILE_GRID_SCALER = 10;
    static constexpr double MIDTILE_SCROLL_FACTOR = 0.5;
    static constexpr double MIDTILE_FADE_START_DEPTH = -186;
    static constexpr double MIDTILE_FADE_END_DEPTH = 500;
    static constexpr double MIDTILE_TINT = 0.7;
    static constexpr double TEXTURE_SCROLL_FACTOR = 0.2;
    static constexpr double TEXTURE_ALPHA = 0.08;
    static constexpr double FADE_START_DEPTH = 0;
    static constexpr double FADE_END_DEPTH = 700;
    static constexpr double GEN_CHANCE_SOLID = 0.2;
    static constexpr double GEN_CHANCE_SAME = 0.4;
    static constexpr std::int32_t EMPTY_CELL = -1;
    static inline const std::string TEXTURE_ART = "OceanTexture";
    // By kind: bottom, middle, top and single rock, two looks each.
    static const std::array<std::string, 8> MIDTILE_ART;

    // `depths` are the colour stops' world y in pixels, ascending, `colours` their 0xRRGGBB.
    // Ends with one unforced update.
    OceanBackground(Viewport* viewportRef, std::vector<double> depths,
                    std::vector<std::uint32_t> colours, bool isHighQuality);

    // Places and recolours everything for the camera; the water colour, 0xRRGGBB.
    std::uint32_t update(bool forceRedraw = false);
    // The water colour at a camera top of `y`.
    std::uint32_t colourAt(double y) const;
    void dispose() override;

    // The edges of the cells in view, all 0 when none is.
    struct Bounds {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // For tests and the bench.
    const std::shared_ptr<platform::Sprite>& oceanLayer() const { return ocean; }
    const std::shared_ptr<platform::Sprite>& midLayer() const { return mid; }
    const std::vector<MidTileEntry>& onScreenTiles() const { return onScreen; }
    const std::vector<MidTileEntry>& midTileFreeList() const { return freeList; }
    const Bounds& midLayerBounds() const { return bounds; }
    const platform::Rectangle& midLayerViewport() const { return midViewport; }
    const std::vector<std::vector<std::int32_t>>& midTileGrid() const { return grid; }
    std::int32_t textureWidth() const { return textureWidth_; }
    std::int32_t textureHeight() const { return textureHeight_; }
    std::int32_t midTileWidth() const { return midTileWidth_; }
    std::int32_t midTileHeight() const { return midTileHeight_; }
    std::int32_t tileMarginX() const { return tileMarginX_; }
    std::int32_t tileMarginY() const { return tileMarginY_; }
    std::int32_t midLayerWidth() const { return midLayerWidth_; }
    std::int32_t midLayerHeight() const { return midLayerHeight_; }
    // The texture's opacity and the rock layer's colour transform. They are held by the
    // pictures themselves (none overlaps another), so the renderer draws each straight to the
    // screen instead of compositing a whole layer anew whenever it moves.
    double textureAlpha() const { return textureAlpha_; }
    const platform::ColorTransform& midLayerTint() const { return midTint; }
    // Sizes the texture layer as if its art were that large (tests of the scroll offset).
    void setTextureSize(std::int32_t width, std::int32_t height);
    // Spawns the cell at the point in layer coordinates.
    void spawnMidTile(double x, double y);

private:
    void buildTexture();
    void buildMidLayer();
    void placeEntry(MidTileEntry& entry) const;
    void widenBounds(const MidTileEntry& entry, bool& first);
    void setTextureAlpha(double alpha);
    void setMidTint(const platform::ColorTransform& tint);

    Viewport* viewportRef;
    std::vector<double> depths;
    std::vector<std::uint32_t> colours;
    bool isHighQuality;

    std::shared_ptr<platform::Sprite> ocean;
    double textureAlpha_ = 1;
    platform::ColorTransform midTint;
    std::int32_t textureWidth_ = 0;
    std::int32_t textureHeight_ = 0;

    std::shared_ptr<platform::Sprite> mid;
    std::int32_t midTileWidth_ = 0;
    std::int32_t midTileHeight_ = 0;
    std::int32_t midTileAssetWidth = 0;
    std::int32_t midTileAssetHeight = 0;
    std::int32_t tileMarginX_ = 0;
    std::int32_t tileMarginY_ = 0;
    std::int32_t midTileGridWidth = 0;
    std::int32_t midTileGridHeight = 0;
    std::int32_t midLayerWidth_ = 0;
    std::int32_t midLayerHeight_ = 0;
    std::array<std::shared_ptr<platform::BitmapData>, 8> midTileBMD;
    std::vector<std::vector<std::int32_t>> grid; // columns of kinds
    std::vector<MidTileEntry> onScreen;
    std::vector<MidTileEntry> freeList;
    Bounds bounds;
    platform::Rectangle midViewport;

    // The fill last drawn, so that a still colour is not drawn again.
    std::uint32_t drawnColour = 0;
    double drawnWidth = -1;
    double drawnHeight = -1;
    bool disposed = false;
};

} // namespace game
