// Path segments: the dots are one shared picture per segment, the whole turned about the
// tile's corner and shifted back onto the tile.
#include "game/hud/HUDPathSegment.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"

#include <cmath>

namespace game {

// Builds the sprite for one tile of a path from its type string. A trailing break suffix is split
// off first, and what remains picks a list of dot positions and a quarter turn. Each shape is laid
// out in one orientation only, and the other directions come from rotating the whole sprite, break
// mark included. Positions are in units where a bitmapScaler of 3 means one to one.
const std::vector<std::pair<double, double>> HUDPathSegment::STRAIGHT_POINTS = {
    {0, 37}, {18, 37}, {36, 37}, {54, 37}, {73, 37}};
const std::vector<std::pair<double, double>> HUDPathSegment::CORNER_POINTS = {
    {37, 73}, {45, 56}, {58, 43}, {75, 37}};
const std::vector<std::pair<double, double>> HUDPathSegment::END_POINTS = {
    {0, 37}, {18, 37}, {36, 37}};

namespace {

// The picture drawn scaled into one new picture, smoothed.
std::shared_ptr<platform::BitmapData> scaledArt(const std::string& name, double s) {
    auto source = platform::assets().bitmapData(name);
    if (!source) {
        return nullptr;
    }
    // Rounding up keeps the last partial pixel, so 10 wide at 2/3 gives 7, and the floor of 1
    // avoids an empty bitmap.
    const int w = std::max(1, static_cast<int>(std::ceil(source->width() * s)));
    const int h = std::max(1, static_cast<int>(std::ceil(source->height() * s)));
    auto out = std::make_shared<platform::BitmapData>(w, h, true, 0);
    platform::Matrix m;
    m.scale(s, s);
    out->draw(source, &m, nullptr, true);
    return out;
}

} // namespace

HUDPathSegment::HUDPathSegment(double x, double y, const std::string& type) : type_(type) {
    renderObj = platform::make<platform::Sprite>();
    renderObj->setMouseEnabled(false);
    renderObj->setMouseChildren(false);
    const double s = Main::bitmapScaler / 3.0;
    // The strict size test means a type that is only the suffix is not a break, so base is never
    // empty.
    const bool isBreak =
        type.size() > BREAK_SUFFIX.size() &&
        type.compare(type.size() - BREAK_SUFFIX.size(), BREAK_SUFFIX.size(), BREAK_SUFFIX) == 0;
    const std::string base = isBreak ? type.substr(0, type.size() - BREAK_SUFFIX.size()) : type;
    // A prefix match is enough to count as known; a corner or end that no rotation branch below
    // names is drawn unturned.
    const bool isCorner = base.rfind("corner", 0) == 0;
    const bool isEnd = base.rfind("end", 0) == 0;
    const auto& points = isCorner ? CORNER_POINTS : isEnd ? END_POINTS : STRAIGHT_POINTS;

    auto dot = scaledArt(DOT_ART, s);
    // A segment of no known type shows nothing.
    const bool isKnown = isCorner || isEnd || base == HORIZ_LINE || base == VERT_LINE;
    for (const auto& [px, py] : points) {
        if (!dot || !isKnown) {
            break;
        }
        auto bitmap = platform::make<platform::Bitmap>(dot);
        bitmap->setX(px * s);
        bitmap->setY(py * s);
        renderObj->addChild(bitmap);
    }
    if (isBreak && isKnown) {
        auto mark =
            platform::make<platform::Bitmap>(scaledArt(isCorner ? BREAK_CORNER_ART : BREAK_ART, s));
        mark->setX(Main::tileWidth / 2.0 - mark->width() / 2);
        mark->setY(Main::tileHeight / 2.0 - mark->height() / 2);
        renderObj->addChild(mark);
    }

    double rotation = 0;
    double dx = 0;
    double dy = 0;
    const double w = Main::tileWidth;
    const double h = Main::tileHeight;
    // A turn of 90 maps (x, y) to (-y, x), leaving the tile left of its origin, so adding the
    // width brings it back. An end's dot at (0, 37) thus lands on the top edge.
    if (base == VERT_LINE || base == CORNER_SW || base == END_N) {
        rotation = 90;
        dx = w;
    } else if (base == CORNER_WN || base == END_E) {
        rotation = 180;
        dx = w;
        dy = h;
    } else if (base == CORNER_NE || base == END_S) {
        rotation = -90;
        dy = h;
    }
    renderObj->setRotation(rotation);
    // The shift goes into the world position, not renderObj, whose own position is not set here.
    worldX = x + dx;
    worldY = y + dy;
}

} // namespace game
