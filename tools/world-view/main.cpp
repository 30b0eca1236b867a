// world-view: the dive's tile world as text, and as a picture. Builds the grid over the installed
// data files (prefabs included) for a seed, a screen size and a boost type as a dive starts it,
// walks the camera (a script of moves or a random walk, at most a tile a frame) and prints every
// linked tile; with --png it also draws the view with the real tile images, mined looks and
// shadows, after breaking N random visible blocks.
//
//   world-view [--seed S] [--size WxH] [--boost "No boost"|"Super boost"|"Turbo boost"]
//              [--moves N] [--script LRUD...] [--rows FIRST:LAST] [--png out.png [--break N]]
#include "Main.h"
#include "game/data/ActorData.h"
#include "game/data/GenParamsData.h"
#include "game/data/PrefabData.h"
#include "game/data/TileData.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/TileLayer.h"
#include "game/world/TilePoolManager.h"
#include "game/world/TileShadowManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/trace/Trace.h"
#include "utils/XMLManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::uint64_t seed = 1;
    int width = 960;
    int height = 640;
    std::string boost = "No boost";
    int moves = 0;
    std::string script;
    int firstRow = -1;
    int lastRow = -1;
    std::string png;
    int breaks = 0;
};

// The dive's water colour behind the tiles.
constexpr std::uint32_t BACKGROUND_COLOUR = 0x4799E5;

int usage() {
    std::cerr << "usage: world-view [--seed S] [--size WxH] [--boost TYPE] [--moves N]"
                 " [--script LRUD...] [--rows FIRST:LAST] [--png out.png [--break N]]\n";
    return 2;
}

// A tile as one character: '.' open water, '~' the open row, ':' a broken block, a letter per
// tile type for rock (upper case with ore), '?' for an id beyond the letters.
char cellChar(const game::TileNode& tile, std::int32_t floorLevel) {
    if (tile.pos.y < floorLevel) {
        return '~';
    }
    if (tile.id == game::TileNode::EMPTY_TILE) {
        return '.';
    }
    if (!tile.isSolid) {
        return ':';
    }
    if (tile.id < 0 || tile.id >= 26) {
        return '?';
    }
    return static_cast<char>((tile.isOre() ? 'A' : 'a') + tile.id);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--seed" && value(text)) {
            options.seed = std::strtoull(text.c_str(), nullptr, 10);
        } else if (arg == "--size" && value(text)) {
            if (std::sscanf(text.c_str(), "%dx%d", &options.width, &options.height) != 2 ||
                options.width <= 0 || options.height <= 0) {
                return usage();
            }
        } else if (arg == "--boost" && value(text)) {
            options.boost = text;
        } else if (arg == "--moves" && value(text)) {
            options.moves = std::max(0, std::atoi(text.c_str()));
        } else if (arg == "--script" && value(text)) {
            options.script = text;
        } else if (arg == "--png" && value(text)) {
            options.png = text;
        } else if (arg == "--break" && value(text)) {
            options.breaks = std::max(0, std::atoi(text.c_str()));
        } else if (arg == "--rows" && value(text)) {
            if (std::sscanf(text.c_str(), "%d:%d", &options.firstRow, &options.lastRow) != 2) {
                return usage();
            }
        } else {
            return usage();
        }
    }

    // Trace lines are counted, not printed one by one: the top edge writes one per tile.
    std::map<std::string, int> traced;
    platform::setTraceSink([&traced](const std::string& line) { ++traced[line]; });

    Main::computeScreenMetrics(options.width, options.height, std::nullopt);
    const int tw = Main::tileWidth;
    const int th = Main::tileHeight;
    std::vector<std::uint8_t> tileBytes;
    std::vector<std::uint8_t> genBytes;
    if (!utils::XMLManager::getBinaryXML(utils::XMLManager::TILE_TYPES, tileBytes) ||
        !utils::XMLManager::getBinaryXML(utils::XMLManager::GEN_PARAMS, genBytes)) {
        std::cerr << "world-view: the data files are missing from "
                  << "the installation folder\n";
        return 1;
    }
    game::TileData tileTypes(tileBytes);
    game::GenParamsData genParams(genBytes);
    // The prefab sets, read as the start-up reads them: after the three actor tables.
    std::vector<std::uint8_t> bytes;
    auto table = [&bytes](const std::string& file) {
        bytes.clear();
        utils::XMLManager::getBinaryXML(file, bytes);
        return bytes;
    };
    game::ActorData actors(table(utils::XMLManager::ACTORS));
    game::ActorData creatures(table(utils::XMLManager::CREATURES));
    game::ActorData loot(table(utils::XMLManager::LOOT));
    game::PrefabData templates(table(utils::XMLManager::TEMPLATES), actors, creatures, loot,
                               Main::bitmapScaler, Main::tileWidth, Main::tileHeight);
    game::PrefabData locations(table(utils::XMLManager::LOCATIONS), actors, creatures, loot,
                               Main::bitmapScaler, Main::tileWidth, Main::tileHeight);
    platform::random().seed(options.seed);

    // Pictures only with --png: the tile pool, the shadows and a container for them.
    const bool drawing = !options.png.empty();
    std::unique_ptr<game::TilePoolManager> pool;
    game::TileShadowManager shadows;
    std::shared_ptr<platform::Sprite> target;
    if (drawing) {
        platform::render::install();
        // The library loads the installed art on first use.
        if (!platform::assets().has("Tile_Sand_Top")) {
            std::cerr << "world-view: the tile art is missing from the asset library\n";
        }
        pool = std::make_unique<game::TilePoolManager>(tileTypes, Main::bitmapScaler);
        target = platform::make<platform::Sprite>();
        game::Game::tilePoolMan = pool.get();
        game::Game::shadowMan = &shadows;
        game::Game::bkTint = BACKGROUND_COLOUR;
    }

    // The start the dive makes: camera top at row 13, or its bottom at the boost depth.
    int boostRows = 13;
    if (options.boost == "Super boost") {
        boostRows = 125;
    } else if (options.boost == "Turbo boost") {
        boostRows = 290;
    }
    const bool boosted = boostRows != 13;
    const int boostDepth = boostRows * th;
    game::Viewport viewPort(0, 0, options.width, options.height);
    viewPort.y = boosted ? boostDepth - viewPort.height : boostDepth;
    const int floorLevel = 10 * th;
    game::ContentGenerator generator(tileTypes, genParams, &templates, &locations, pool.get(),
                                     floorLevel);
    game::TileLayer layer(nullptr, target, &viewPort, pool.get(), &generator, tw, th, floorLevel);
    game::Game::viewPort = &viewPort;
    game::Game::tileLayer1 = &layer;
    if (boosted) {
        layer.setBoostChannel(viewPort.focusX(), 5 * tw, boostDepth);
    }
    layer.populate();
    game::TileNode* start = layer.getTileAt(viewPort.focusX(), viewPort.focusY());
    if (!start) {
        std::cerr << "world-view: no tile at the camera's centre\n";
        return 1;
    }
    if (!boosted) {
        std::vector<game::TileNode*> shaft;
        for (game::TileNode* t = start; t; t = t->leaves[game::TileNode::NORTH]) {
            shaft.push_back(t);
        }
        layer.removeTiles(shaft);
    }
    viewPort.setFocusX(static_cast<std::int32_t>(start->pos.x + tw / 2.0));
    viewPort.setFocusY(viewPort.focusY());
    if (viewPort.x < 0) {
        viewPort.x = 0;
    }
    layer.initViewport();

    // The walk: scripted whole tiles, or runs of a random velocity of at most a tile a frame.
    std::mt19937 walk(static_cast<std::uint32_t>(options.seed));
    int frames = 0;
    auto frame = [&](double dx, double dy) {
        viewPort.x += dx;
        viewPort.y += dy;
        layer.viewportMoved();
        ++frames;
    };
    for (char step : options.script) {
        switch (step) {
        case 'L':
            frame(-tw, 0);
            break;
        case 'R':
            frame(tw, 0);
            break;
        case 'U':
            frame(0, -th);
            break;
        case 'D':
            frame(0, th);
            break;
        default:
            break;
        }
    }
    std::uniform_int_distribution<int> speed(-tw, tw);
    std::uniform_int_distribution<int> run(5, 40);
    for (int left = options.moves; left > 0;) {
        const int dx = speed(walk);
        const int dy = speed(walk);
        for (int n = std::min(run(walk), left); n > 0; --n, --left) {
            frame(dx, dy);
        }
    }

    if (drawing) {
        // The drill's work: N random visible blocks broken, then one refresh to show it.
        std::vector<game::TileNode*> visible;
        for (const auto& def : layer.renderTiles) {
            if (def->nodeRef->isSolid && layer.isInView(*def->nodeRef)) {
                visible.push_back(def->nodeRef);
            }
        }
        std::shuffle(visible.begin(), visible.end(), walk);
        for (int i = 0; i < options.breaks && i < static_cast<int>(visible.size()); ++i) {
            visible[i]->destroy(false);
        }
        layer.viewportMoved();
        auto stage = platform::make<platform::Stage>(options.width, options.height);
        stage->setColor(BACKGROUND_COLOUR);
        stage->addChild(target);
        platform::render::BackBuffer buffer(options.width, options.height);
        platform::render::sharedRenderer().renderStage(*stage, buffer);
        if (!buffer.writePng(options.png)) {
            std::cerr << "world-view: cannot write " << options.png << "\n";
            return 1;
        }
        std::cerr << "world-view: " << layer.renderTiles.size() << " tiles drawn, "
                  << target->numChildren() << " images and shadows -> " << options.png << "\n";
        layer.dispose();
        stage->dispose();
    }

    // Every tile reachable through the links, by cell.
    std::map<std::pair<long, long>, const game::TileNode*> cells;
    int duplicates = 0;
    std::vector<const game::TileNode*> pending{layer.rootNode};
    std::set<const game::TileNode*> seen{layer.rootNode};
    while (!pending.empty()) {
        const game::TileNode* tile = pending.back();
        pending.pop_back();
        const auto key = std::make_pair(std::lround(std::floor(tile->pos.y / th)),
                                        std::lround(std::floor(tile->pos.x / tw)));
        if (!cells.emplace(key, tile).second) {
            ++duplicates;
        }
        for (const game::TileNode* next : tile->leaves) {
            if (next && seen.insert(next).second) {
                pending.push_back(next);
            }
        }
    }
    long firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    bool any = false;
    for (const auto& [key, tile] : cells) {
        if (!any) {
            firstRow = lastRow = key.first;
            firstColumn = lastColumn = key.second;
            any = true;
        }
        firstRow = std::min(firstRow, key.first);
        lastRow = std::max(lastRow, key.first);
        firstColumn = std::min(firstColumn, key.second);
        lastColumn = std::max(lastColumn, key.second);
    }
    if (options.firstRow >= 0) {
        firstRow = std::max<long>(firstRow, options.firstRow);
        lastRow = std::min<long>(lastRow, options.lastRow);
    }

    auto cellOf = [&](const game::TileNode* t) {
        return "(" + std::to_string(std::lround(t->pos.x / tw)) + "," +
               std::to_string(std::lround(t->pos.y / th)) + ")";
    };
    std::cout << "seed " << options.seed << "  size " << options.width << "x" << options.height
              << "  tile " << tw << "  boost " << options.boost << "  frames " << frames << "\n";
    std::cout << "tiles " << cells.size() << "  made " << layer.allNodes().size()
              << "  doubled cells " << duplicates << "  columns " << firstColumn << ".."
              << lastColumn << "  rows " << firstRow << ".." << lastRow << "\n";
    std::cout << "camera (" << viewPort.x << "," << viewPort.y << ")  visible "
              << cellOf(layer.topLeftNode) << "-" << cellOf(layer.bottomRightNode) << "  growth "
              << cellOf(layer.growTopLeftNode) << "-" << cellOf(layer.growBottomRightNode) << "\n";
    std::cout << "key: ~ open row, . open water, : broken, a-x rock by tile id (A-X with ore),"
                 " blank not linked\n";
    for (long row = firstRow; row <= lastRow; ++row) {
        std::string line;
        for (long column = firstColumn; column <= lastColumn; ++column) {
            auto it = cells.find({row, column});
            line += it == cells.end() ? ' ' : cellChar(*it->second, floorLevel);
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        char label[16];
        std::snprintf(label, sizeof label, "%4ld ", row);
        std::cout << label << line << "\n";
    }
    platform::setTraceSink(nullptr);
    game::Game::tilePoolMan = nullptr;
    game::Game::shadowMan = nullptr;
    game::Game::tileLayer1 = nullptr;
    game::Game::viewPort = nullptr;
    for (const auto& [line, count] : traced) {
        std::cerr << count << " x " << line << "\n";
    }
    return 0;
}
