// Tile shadows: the code rule over every pattern of surroundings, the two paths to a diagonal,
// and the overlay bitmaps over one picture of the installed art per code.
#include "game/world/TileShadowManager.h"

#include "Main.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using game::TileNode;
using game::TileShadowManager;

namespace {

// A 3 x 3 patch of linked nodes; the centre is open, the others solid as the pattern says.
// Bits: 0 N, 1 E, 2 S, 3 W, 4 NW, 5 NE, 6 SE, 7 SW.
struct Patch {
    // Owns the nodes. The links and the grid hold plain pointers, which stay good as the vector
    // grows because each node is allocated on its own.
    std::vector<std::unique_ptr<TileNode>> nodes;
    // Indexed by column and then row, so grid[2][0] is the north-east corner.
    TileNode* grid[3][3] = {};

    // Works in two passes, since a node can only be linked once its neighbours exist. For bits of
    // 1 << 5, cell[5] is {2, 0}, so the north-east node alone is solid.
    explicit Patch(int bits, bool centreSolid = false) {
        const int cell[8][2] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}};
        bool solidAt[3][3] = {};
        for (int b = 0; b < 8; ++b) {
            solidAt[cell[b][0]][cell[b][1]] = (bits >> b) & 1;
        }
        solidAt[1][1] = centreSolid;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                nodes.push_back(std::make_unique<TileNode>(solidAt[x][y] ? 3 : TileNode::EMPTY_TILE,
                                                           0, 0, 2, 1, x * 31.0, y * 31.0));
                grid[x][y] = nodes.back().get();
            }
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                TileNode* t = grid[x][y];
                // Links past the patch's edge are null. Nodes have no diagonal links, so a corner
                // is two steps from the centre.
                t->leaves[TileNode::NORTH] = y > 0 ? grid[x][y - 1] : nullptr;
                t->leaves[TileNode::SOUTH] = y < 2 ? grid[x][y + 1] : nullptr;
                t->leaves[TileNode::WEST] = x > 0 ? grid[x - 1][y] : nullptr;
                t->leaves[TileNode::EAST] = x < 2 ? grid[x + 1][y] : nullptr;
            }
        }
    }
    // The reference lasts only as long as the patch. A temporary patch is fine within one full
    // expression, as it lives to the end of it.
    TileNode& centre() { return *grid[1][1]; }
};

TEST(TileShadows, EveryPatternOfSurroundingsGivesOneOfTheFortySixCodes) {
    std::set<std::string> codes;
    for (int bits = 0; bits < 256; ++bits) {
        Patch patch(bits);
        ASSERT_FALSE(patch.centre().isSolid);
        std::string code = TileShadowManager::shadowCode(patch.centre());
        EXPECT_EQ(code.empty(), bits == 0) << bits;
        if (!code.empty()) {
            codes.insert(code);
        }
    }
    // A to D stand for solid north, east, south and west; 1 to 4 for the north-west, north-east,
    // south-east and south-west corners, named only when neither side next to them is solid. No
    // sides give 15 codes without the empty one, one side 4 x 4, two adjacent sides 4 x 2, two
    // opposite sides 2, three sides 4 and four sides 1, which makes 46.
    EXPECT_EQ(codes.size(), 46u);
    for (const char* code : {"1", "1234", "A34", "AB4", "AC", "AD3", "BC1", "CD2", "D23", "ABCD"}) {
        EXPECT_TRUE(codes.count(code)) << code;
    }
}

TEST(TileShadows, TheRuleCases) {
    struct Row {
        int bits;
        const char* code;
        const char* why;
    };
    const Row rows[] = {
        {1 << 5, "2", "only the north-east diagonal"},
        {(1 << 0) | (1 << 6), "A3", "north and the south-east diagonal"},
        {(1 << 0) | (1 << 3) | (1 << 4), "AD", "north and west cover their corner"},
        {0xF, "ABCD", "four sides, no diagonals"},
        {0xFF, "ABCD", "four sides, all diagonals"},
        {(1 << 1) | (1 << 2) | (1 << 4), "BC1", "east, south and the far corner"},
    };
    for (const Row& row : rows) {
        Patch patch(row.bits);
        EXPECT_EQ(TileShadowManager::shadowCode(patch.centre()), row.code) << row.why;
    }
    // The centre's own solidity wins over its surroundings, which would otherwise give ABCD.
    EXPECT_EQ(TileShadowManager::shadowCode(Patch(0xFF, true).centre()), "") << "a solid tile";
}

TEST(TileShadows, ADiagonalIsFoundThroughEitherPath) {
    {
        Patch patch(1 << 5); // reached through N's east link
        // Cuts the east node's way to the corner, leaving only the one through north.
        patch.grid[2][1]->leaves[TileNode::NORTH] = nullptr;
        EXPECT_EQ(TileShadowManager::shadowCode(patch.centre()), "2");
    }
    {
        Patch patch(1 << 5); // N missing at the grid's edge: through E's north link
        patch.centre().leaves[TileNode::NORTH] = nullptr;
        EXPECT_EQ(TileShadowManager::shadowCode(patch.centre()), "2");
    }
    {
        Patch patch(1 << 5); // neither path
        patch.centre().leaves[TileNode::NORTH] = nullptr;
        patch.centre().leaves[TileNode::EAST] = nullptr;
        // The corner node is still there and solid, but a tile that no link leads to casts no
        // shadow.
        EXPECT_EQ(TileShadowManager::shadowCode(patch.centre()), "");
    }
}

TEST(TileShadows, TheOverlayIsTheArtAtClipScaleAndMissingArtIsAPlaceholder) {
    platform::render::install();
    platform::assets().clear();
    ASSERT_TRUE(platform::assets().loadInstalled());
    // A static shared by the whole program, so each test that spawns overlays sets the value it
    // needs.
    Main::mcScaler = 0.75;
    TileShadowManager shadows;
    EXPECT_EQ(shadows.spawnShadowForTile(Patch(0).centre()), nullptr);

    auto bitmap = shadows.spawnShadowForTile(Patch(1 << 0).centre());
    ASSERT_TRUE(bitmap && bitmap->bitmapData());
    EXPECT_EQ(bitmap->x(), 0);
    EXPECT_EQ(bitmap->scaleX(), 0.75);
    EXPECT_EQ(bitmap->scaleY(), 0.75);
    const auto& image = *bitmap->bitmapData();
    // The clip scale sits on the bitmap alone; the picture keeps the art's full size, which lets
    // overlays share it.
    EXPECT_EQ(image.width(), TileShadowManager::ART_SIZE);
    // The shift leaves the alpha, so this compares how opaque the shadow is near the top edge and
    // near the bottom.
    EXPECT_GT(image.getPixel32(62, 2) >> 24, image.getPixel32(62, 120) >> 24)
        << "the north side is the dark one";
    auto second = shadows.spawnShadowForTile(Patch(1 << 0).centre());
    EXPECT_NE(second, bitmap) << "each tile has its own overlay";
    EXPECT_EQ(second->bitmapData(), bitmap->bitmapData()) << "over one shared picture";

    platform::assets().clear();
    // A library with no symbols makes the art lookup fail, and a new manager starts without the
    // pictures drawn above.
    ASSERT_TRUE(platform::assets().loadText(R"({"symbols": {}})", "empty.json"));
    platform::TraceCapture traces;
    TileShadowManager bare;
    auto a = bare.spawnShadowForTile(Patch(1 << 2).centre());
    auto b = bare.spawnShadowForTile(Patch(1 << 2).centre());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->bitmapData()->getPixel32(60, 60), 0xFFFF00FFu);
    // South alone is code C, which ends the art's name. Two overlays were asked for, but the miss
    // is traced once.
    EXPECT_EQ(traces.count("Shadow art not found: ShadowTileC"), 1u);
    platform::assets().clear();
}

TEST(TileShadows, EachCodeHasOnePictureSharedByItsOverlaysAndDrawnExactlyAsItsArt) {
    platform::render::install();
    platform::assets().clear();
    ASSERT_TRUE(platform::assets().loadInstalled());
    Main::mcScaler = 1;
    TileShadowManager shadows;
    std::map<std::string, std::shared_ptr<platform::BitmapData>> byCode;
    // Plain addresses serve as identities here; byCode holds the first picture of each code, so
    // its address cannot be reused during the loop.
    std::set<const platform::BitmapData*> pictures;
    for (int bits = 0; bits < 256; ++bits) {
        Patch patch(bits);
        const std::string code = TileShadowManager::shadowCode(patch.centre());
        auto overlay = shadows.spawnShadowForTile(patch.centre());
        if (code.empty()) {
            EXPECT_EQ(overlay, nullptr);
            continue;
        }
        ASSERT_TRUE(overlay && overlay->bitmapData()) << code;
        // The emplace leaves an existing entry alone, so `at` leads to the first picture seen for
        // the code, and `first` is true only when this pattern introduced it.
        auto [at, first] = byCode.emplace(code, overlay->bitmapData());
        EXPECT_EQ(overlay->bitmapData(), at->second) << code << ": the same code, the same picture";
        pictures.insert(overlay->bitmapData().get());
        // Many patterns share a code, so the costly pixel comparison is done once for each code.
        if (!first) {
            continue;
        }
        // The picture a fresh draw of the art gives, pixel for pixel.
        platform::BitmapData fresh(TileShadowManager::ART_SIZE, TileShadowManager::ART_SIZE, true,
                                   0);
        auto art = platform::assets().create(TileShadowManager::ART_PREFIX + code);
        ASSERT_TRUE(art) << code;
        fresh.draw(*art);
        const platform::BitmapData& shared = *overlay->bitmapData();
        // Differences are added up so that a wrong picture reports one failure with a total, not
        // one for each pixel.
        int differ = 0;
        for (int y = 0; y < fresh.height(); ++y) {
            for (int x = 0; x < fresh.width(); ++x) {
                differ += shared.getPixel32(x, y) != fresh.getPixel32(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0) << code;
    }
    // The check in the loop rules out two pictures for one code, so a smaller set here would mean
    // that two codes share a picture.
    EXPECT_EQ(pictures.size(), byCode.size()) << "one picture per code, none shared across codes";
    EXPECT_GT(byCode.size(), 40u);
    platform::assets().clear();
}

} // namespace
