// The tile and shadow art that the data and the shadow rule name: every name is on the names
// list that asset-check reads (so a missing picture fails the build), and the installed library
// holds each one, so the pool and the shadows never fall back on a placeholder.
#include "WorldFixture.h"

#include "game/world/TilePoolManager.h"
#include "game/world/TileShadowManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/render/Install.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(SALTVANE_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> namesList() {
    std::set<std::string> names;
    std::istringstream lines(sourceFile("assets/names/world.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') {
            names.insert(line);
        }
    }
    return names;
}

// The 46 codes: every pattern of the eight surroundings of an open tile.
std::set<std::string> shadowNames() {
    std::set<std::string> names;
    for (int pattern = 0; pattern < 256; ++pattern) {
        std::deque<game::TileNode> nodes;
        auto make = [&nodes](bool solid) {
            return &nodes.emplace_back(solid ? 0 : -1, 0, 0, 2, 1, 0, 0);
        };
        game::TileNode* centre = make(false);
        game::TileNode* sides[4];
        for (int side = 0; side < 4; ++side) {
            sides[side] = make(pattern & (1 << side));
            centre->leaves[side] = sides[side];
        }
        // Each diagonal through the first side of its corner: north-west is north's west, ...
        const int corner[4][2] = {{0, 3}, {0, 1}, {1, 2}, {2, 3}};
        const int through[4] = {0, 0, 1, 2};
        for (int k = 0; k < 4; ++k) {
            game::TileNode* diagonal = make(pattern & (1 << (4 + k)));
            const int via = through[k];
            const int toward = corner[k][0] == via ? corner[k][1] : corner[k][0];
            sides[via]->leaves[toward] = diagonal;
        }
        const std::string code = game::TileShadowManager::shadowCode(*centre);
        if (!code.empty()) {
            names.insert(game::TileShadowManager::ART_PREFIX + code);
        }
    }
    return names;
}

TEST(TileArtNames, EveryNameOfTheDataAndTheShadowRuleIsListedAndInstalled) {
    const std::string tiles = sourceFile("data/tiletypes.xml");
    ASSERT_FALSE(tiles.empty());
    std::set<std::string> named;
    const std::regex assetName("assetName=\"([^\"]+)\"");
    for (std::sregex_iterator it(tiles.begin(), tiles.end(), assetName), end; it != end; ++it) {
        named.insert((*it)[1]);
    }
    EXPECT_EQ(named.size(), 168u);
    const std::set<std::string> shadows = shadowNames();
    EXPECT_EQ(shadows.size(), 46u);
    named.insert(shadows.begin(), shadows.end());

    const std::set<std::string> listed = namesList();
    platform::render::install();
    for (const std::string& name : named) {
        EXPECT_TRUE(listed.count(name)) << name << " is missing from assets/names/world.txt";
        EXPECT_TRUE(platform::assets().has(name)) << name << " is missing from the library";
    }
    // And the pool over the real table finds every picture.
    platform::TraceCapture traces;
    worldtest::RealTables tables;
    game::TilePoolManager pool(*tables.tiles, 1);
    EXPECT_FALSE(traces.contains("Tile art not found"));
}

} // namespace
