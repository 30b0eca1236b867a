// world-view: the dive's tile world as text. Builds the grid over the installed data files for a
// seed, a screen size and a boost type as a dive starts it, walks the camera (a script of moves
// or a random walk, at most a tile a frame) and prints every linked tile.
//
//   world-view [--seed S] [--size WxH] [--boost "No boost"|"Super boost"|"Turbo boost"]
//              [--moves N] [--script LRUD...] [--rows FIRST:LAST]
#include "Main.h"
#include "game/data/GenParamsData.h"
#include "game/data/TileData.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/TileLayer.h"
#include "platform/random/Random.h"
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
};

int usage() {
    std::cerr << "usage: world-view [--seed S] [--size WxH] [--boost TYPE] [--moves N]"
                 " [--script LRUD...] [--rows FIRST:LAST]\n";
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
    platform::random().seed(options.seed);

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
    game::ContentGenerator generator(tileTypes, genParams, nullptr, nullptr, nullptr, floorLevel);
    game::TileLayer layer(nullptr, nullptr, &viewPort, nullptr, &generator, tw, th, floorLevel);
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
    for (const auto& [line, count] : traced) {
        std::cerr << count << " x " << line << "\n";
    }
    return 0;
}
