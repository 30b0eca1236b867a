// clip-view: renders one symbol of the asset library to a PNG, for looking at art.
//
//   clip-view NAME FRAME out.png [--scale S] [--background #RRGGBB] [--margin PX] [--play]
//             [--library DIR --bitmaps DIR]
//
// A clip is shown on FRAME (gotoAndStop, so that frame's scripts run); with --play it is
// played for FRAME ticks instead (a new clip shows frame 1 on its first tick), so that nested
// clips move on too and the clip's own stops hold it. Other symbols ignore FRAME. The library
// defaults to the installed one (assets/ next to the binary, or under SALTVANE_DATA_DIR).
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
int usage() {
    std::fprintf(stderr, "usage: clip-view NAME FRAME out.png [--scale S] [--background #RRGGBB] "
                         "[--margin PX] [--play] [--library DIR --bitmaps DIR]\n");
    return 2;
}

bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
} // namespace

int main(int argc, char** argv) {
    using namespace platform;
    if (argc < 4) {
        return usage();
    }
    const std::string name = argv[1];
    double frameNumber = 0;
    if (!parseNumber(argv[2], frameNumber) || frameNumber < 1) {
        std::fprintf(stderr, "clip-view: FRAME must be a number from 1\n");
        return 2;
    }
    const std::string out = argv[3];
    double scale = 1, margin = 8;
    std::uint32_t background = 0x4799E5;
    std::string libraryDir, bitmapDir;
    bool play = false;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--play") {
            play = true;
            continue;
        }
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--scale") {
            if (!parseNumber(value, scale) || scale <= 0 || scale > 64) {
                std::fprintf(stderr, "clip-view: --scale must be above 0 and at most 64\n");
                return 2;
            }
        } else if (arg == "--margin") {
            if (!parseNumber(value, margin) || margin < 0 || margin > 1000) {
                return usage();
            }
        } else if (arg == "--background") {
            auto rgb = Palette::parseLiteral(value);
            if (!rgb) {
                std::fprintf(stderr, "clip-view: --background is #RRGGBB\n");
                return 2;
            }
            background = *rgb;
        } else if (arg == "--library") {
            libraryDir = value;
        } else if (arg == "--bitmaps") {
            bitmapDir = value;
        } else {
            return usage();
        }
    }

    render::install();
    AssetLibrary library;
    if (libraryDir.empty()) {
        library.loadInstalled();
    } else {
        library.loadFolder(libraryDir, bitmapDir.empty() ? libraryDir : bitmapDir);
    }
    auto object = library.create(name);
    if (!object) {
        std::fprintf(stderr, "clip-view: no symbol %s\n", name.c_str());
        return 1;
    }
    auto clip = std::dynamic_pointer_cast<MovieClip>(object);
    if (clip && frameNumber > clip->totalFrames()) {
        std::fprintf(stderr, "clip-view: %s has %d frames\n", name.c_str(), clip->totalFrames());
        return 1;
    }
    if (clip && play) {
        auto player = make<Stage>();
        player->addChild(object);
        for (int i = 0; i < int(frameNumber); ++i) {
            player->tick();
        }
        player->removeChild(object);
    } else if (clip) {
        clip->gotoAndStop(int(frameNumber));
    }

    const Rectangle bounds = object->getBounds(object.get());
    const int width = std::max(1, int(std::ceil(bounds.width * scale + 2 * margin)));
    const int height = std::max(1, int(std::ceil(bounds.height * scale + 2 * margin)));
    if (width > 8000 || height > 8000) {
        std::fprintf(stderr, "clip-view: %d x %d is too large\n", width, height);
        return 1;
    }
    auto stage = make<Stage>(width, height);
    stage->setColor(background);
    auto holder = make<Sprite>();
    holder->setScaleX(scale);
    holder->setScaleY(scale);
    holder->setX(margin - bounds.x * scale);
    holder->setY(margin - bounds.y * scale);
    holder->addChild(object);
    stage->addChild(holder);

    render::BackBuffer buffer(width, height);
    render::sharedRenderer().renderStage(*stage, buffer);
    if (!buffer.writePng(out)) {
        std::fprintf(stderr, "clip-view: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("clip-view: %s frame %d at scale %g: %d x %d -> %s\n", name.c_str(),
                clip ? clip->currentFrame() : 1, scale, width, height, out.c_str());
    stage->dispose();
    return 0;
}
