// clip-view renders every art example of docs/art.md to a PNG of the expected size.
#include "platform/assets/PngDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Runs clip-view on `name` and `frame` with `options` over the repository's library, and reads
// back the picture it wrote; nothing when it failed.
std::optional<platform::DecodedImage> render(const std::string& name, int frame,
                                             const std::string& options = "") {
    const fs::path out =
        fs::temp_directory_path() / ("clip-view-" + std::to_string(::getpid()) + ".png");
    const std::string assets = std::string(SALTVANE_SOURCE_DIR) + "/assets";
    const std::string command = std::string(SALTVANE_RUNTIME_DIR) + "/clip-view '" + name + "' " +
                                std::to_string(frame) + " '" + out.string() + "' " + options +
                                " --library " + assets + "/library --bitmaps " + assets +
                                "/bitmaps > /dev/null 2>&1";
    fs::remove(out);
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    fs::remove(out);
    return platform::PngDecoder::decode(bytes, out.string());
}
} // namespace

TEST(ClipView, RendersTheArtExamples) {
    struct Case {
        const char* name;
        int frame;
        double scale;
        int width, height; // bounds times scale plus the 8-pixel margin on each side
    };
    const std::vector<Case> cases = {
        {"Tile_Sand_top", 1, 4, 31 * 4 + 16, 31 * 4 + 16},
        {"ShadowTile1234", 1, 1, 124 + 16, 124 + 16},
        {"Example_OkButton", 1, 1, 160 + 16, 60 + 16},
        {"Example_Jellyfish", 24, 2, 0, 0},
        {"Example_Scene", 1, 1, 744 + 16, 372 + 16},
        {"PolaroidSuit_Shipwrecked", 1, 1, 0, 0},
    };
    for (const Case& k : cases) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%g", k.scale);
        auto image = render(k.name, k.frame, std::string("--scale ") + scale);
        ASSERT_TRUE(image.has_value()) << k.name;
        if (k.width) {
            EXPECT_EQ(image->width, k.width) << k.name;
            EXPECT_EQ(image->height, k.height) << k.name;
        }
        // Something other than the background was drawn.
        const std::uint32_t background = image->pixels.front();
        size_t other = 0;
        for (std::uint32_t p : image->pixels) {
            other += p != background;
        }
        EXPECT_GT(other, image->pixels.size() / 10) << k.name;
    }
    // The tile is drawn pixel for pixel at scale 4: its 4x4 blocks are uniform.
    auto tile = render("Tile_Sand_top", 1, "--scale 4");
    ASSERT_TRUE(tile.has_value());
    for (int by = 0; by < 31; ++by) {
        for (int bx = 0; bx < 31; ++bx) {
            const auto at = [&](int x, int y) { return tile->pixels[size_t(y) * tile->width + x]; };
            const std::uint32_t first = at(8 + bx * 4, 8 + by * 4);
            for (int i = 0; i < 16; ++i) {
                ASSERT_EQ(at(8 + bx * 4 + i % 4, 8 + by * 4 + i / 4), first) << bx << "," << by;
            }
        }
    }
}

TEST(ClipView, PlayingToAFrameShowsWhatGoingThereShows) {
    // The jellyfish's tweens depend on the frame alone, so both ways give the same picture.
    auto played = render("Example_Jellyfish", 12, "--play");
    auto jumped = render("Example_Jellyfish", 12);
    auto first = render("Example_Jellyfish", 1);
    ASSERT_TRUE(played && jumped && first);
    EXPECT_EQ(played->pixels, jumped->pixels);
    EXPECT_NE(played->width, first->width) << "frame 12 is the widest pulse";
}

TEST(ClipView, RefusesUnknownSymbolsAndFrames) {
    EXPECT_FALSE(render("Nothing_Here", 1).has_value());
    EXPECT_FALSE(render("Example_Jellyfish", 49).has_value());
    EXPECT_FALSE(render("Example_Jellyfish", 0).has_value());
    EXPECT_FALSE(render("Example_Jellyfish", 1, "--scale 0").has_value());
}
