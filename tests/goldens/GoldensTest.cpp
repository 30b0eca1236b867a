// The goldens of the real program run headless: each screen at the sizes of its row, the store
// after a first start, and traced lines of a run (the shape the replays of recorded dives take:
// a seed, a boost and an input script, their per-turn state hashes compared line by line).
// ./dev test --update-goldens rewrites them all.
#include "support/Goldens.h"
#include "platform/TempFolder.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <regex>

using testing_support::HeadlessRun;

namespace {

struct ScreenGolden {
    std::string file; // under tests/goldens/
    HeadlessRun run;  // the screen to open, the size, the frames and the input
};

HeadlessRun screen(const std::string& open, int width, int height, int frames,
                   const std::string& input = "") {
    HeadlessRun run;
    run.open = open;
    run.width = width;
    run.height = height;
    run.frames = frames;
    run.input = input;
    return run;
}

// Every screen at 960x640 and a wide phone. A new screen adds its rows here.
const ScreenGolden SCREENS[] = {
    // The splash faded in, as every run starts.
    {"splash-960x640.png", screen("", 960, 640, 30)},
    {"splash-2400x1080.png", screen("", 2400, 1080, 30)},
    // The title with its logo in place and the prompt showing.
    {"title-960x640.png", screen("menu.TitleScreen", 960, 640, 60)},
    {"title-2400x1080.png", screen("menu.TitleScreen", 2400, 1080, 60)},
    // The way a player gets there: a tap cuts the splash short.
    {"title-after-splash-960x640.png", screen("", 960, 640, 110, "2 tap 480 320\n")},
    // The main menu with its boat arrived and rocking, the menu hidden.
    {"main-menu-960x640.png", screen("menu.MainMenu", 960, 640, 200)},
    {"main-menu-2400x1080.png", screen("menu.MainMenu", 2400, 1080, 200)},
    // The results screen faded in with its rows placed, and rolled out to its summary by Next.
    {"results-960x640.png", screen("menu.ResultsScreen", 960, 640, 90)},
    {"results-summary-960x640.png",
     screen("menu.ResultsScreen", 960, 640, 140, "90 tap 825 560\n")},
    // The missions screen slid in, the pause screen dropped in, and the mission pop-up resting
    // on its next mission.
    {"missions-960x640.png", screen("menu.MissionsScreen", 960, 640, 60)},
    {"pause-960x640.png", screen("menu.PauseScreen", 960, 640, 40)},
    {"mission-complete-960x640.png", screen("menu.MissionCompletePopUp", 960, 640, 160)},
    // The market's sell card come in on an offer for the first collection.
    {"sell-card-960x640.png", screen("menu.SellCollectionPopUp", 960, 640, 40)},
    // The settings screen slid in with its switches as a new profile has them, and the credits
    // two seconds into the roll with the crew playing.
    {"settings-960x640.png", screen("menu.SettingsScreen", 960, 640, 40)},
    {"credits-960x640.png", screen("menu.CreditsScreen", 960, 640, 60)},
    // The achievements list, the profile sheet and the help screen's first page, slid in.
    {"achievements-960x640.png", screen("menu.AchievementsScreen", 960, 640, 60)},
    {"profile-960x640.png", screen("menu.ProfileScreen", 960, 640, 60)},
    {"help-960x640.png", screen("menu.HelpScreen", 960, 640, 60)},
    // The shop hub slid in, and the emergency screen over a paused dive, reached by the back
    // key and the pause screen's supplies button.
    {"shop-hub-960x640.png", screen("menu.ChooseShopScreen", 960, 640, 40)},
    {"emergency-960x640.png",
     [] {
         HeadlessRun run = screen("", 960, 640, 140, "60 key back\n90 tap 480 528\n");
         run.dive = "none";
         run.seed = 3;
         return run;
     }()},
    // The collection screen slid in over its warehouse, its first bubble shown.
    {"collection-960x640.png", screen("menu.CollectionScreen", 960, 640, 100)},
    // The suit and ship shops slid in on the equipped item, its details shown.
    {"suit-960x640.png", screen("menu.SuitScreen", 960, 640, 60)},
    {"ship-960x640.png", screen("menu.ShipScreen", 960, 640, 60)},
    // The upgrade shop and the supplies shop slid in on a new profile.
    {"upgrades-960x640.png", screen("menu.UpgradeScreen", 960, 640, 40)},
    {"supplies-960x640.png", screen("menu.SuppliesScreen", 960, 640, 60)},
};

struct TraceGolden {
    std::string file;
    HeadlessRun run;
    std::vector<std::string> prefixes; // the traced lines that make the golden
};

HeadlessRun sized(int width, int height, double density) {
    HeadlessRun run;
    run.width = width;
    run.height = height;
    run.density = density;
    return run;
}

// A recorded dive: a plain dive from the seed, played by the script.
HeadlessRun recordedDive(std::uint64_t seed, int frames, const std::string& input, int width = 960,
                         int height = 640) {
    HeadlessRun run;
    run.width = width;
    run.height = height;
    run.seed = seed;
    run.dive = "No boost";
    run.frames = frames;
    run.input = input;
    // The replays are of turns, not of the first dive's lessons.
    run.store = testing_support::hintsSeenStore();
    return run;
}

// Traced lines of whole runs. The replays of recorded dives join here as rows of a seed,
// `run.dive` (the boost) and `run.input`, compared on their per-turn state-hash lines.
const TraceGolden TRACES[] = {
    {"metrics-2400x1080.txt",
     sized(2400, 1080, 400),
     {"isHighQuality ", "menuScaler ", "menuOffsetX ", "menuOffsetY ", "vPosScaler ",
      "bitmapScaler ", "mcScaler ", "tileWidth ", "tileHeight "}},
    // Taps on the water round the diver, some during a swim.
    {"dive-seed3-taps.txt",
     recordedDive(3, 420,
                  "60 tap 480 400\n150 tap 600 450\n170 tap 380 300\n260 tap 300 500\n"
                  "330 tap 700 360\n"),
     {"Turn state "}},
    // A drag across the water, the camera scrolled and a press above the seabed.
    {"dive-seed11-drag.txt",
     recordedDive(11, 480,
                  "50 drag 480 420 700 420 6\n140 tap 250 420\n200 keydown up\n"
                  "215 keyup up\n240 tap 480 500\n330 tap 560 330\n400 tap 400 420\n"),
     {"Turn state "}},
    // Five rows drilled down from the seabed: the block under the diver, tapped again each time
    // the diver has swum into the last one.
    {"dive-seed5-drill.txt",
     recordedDive(5, 800,
                  "150 tap 480 366\n270 tap 480 366\n390 tap 480 366\n510 tap 480 366\n"
                  "630 tap 480 366\n"),
     {"Turn state "}},
    {"dive-seed5-drill-1920x1080.txt",
     recordedDive(5, 800,
                  "150 tap 960 633\n270 tap 960 633\n390 tap 960 633\n510 tap 960 633\n"
                  "630 tap 960 633\n",
                  1920, 1080),
     {"Turn state "}},
};

// Rows print as their golden's file in test output.
void PrintTo(const ScreenGolden& row, std::ostream* os) {
    *os << row.file;
}
void PrintTo(const TraceGolden& row, std::ostream* os) {
    *os << row.file;
}

template <class Row> std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.file.substr(0, info.param.file.find('.'));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

struct ScreenGoldens : ::testing::TestWithParam<ScreenGolden> {};
struct TraceGoldens : ::testing::TestWithParam<TraceGolden> {};

// Values that change with the moment of the run (dates and times as text) read the same.
void normaliseTimes(nlohmann::json& value) {
    static const std::regex DATE(R"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}.*)?$)");
    if (value.is_object() || value.is_array()) {
        for (auto& child : value) {
            normaliseTimes(child);
        }
    } else if (value.is_string() && std::regex_match(value.get<std::string>(), DATE)) {
        value = "<time>";
    }
}

} // namespace

TEST_P(ScreenGoldens, TheRenderedFrameMatchesItsGolden) {
    const ScreenGolden& row = GetParam();
    testing_support::TempFolder dir;
    const auto result = testing_support::runHeadless(row.run, dir.path());
    ASSERT_EQ(result.status, 0) << result.log;
    if (!row.run.open.empty()) {
        EXPECT_EQ(result.log.find("Screen class not registered: " + row.run.open),
                  std::string::npos)
            << "the row names a screen the hub does not register";
    }
    EXPECT_TRUE(testing_support::matchesPngGolden(row.file, result.screenshot));
}

INSTANTIATE_TEST_SUITE_P(Goldens, ScreenGoldens, ::testing::ValuesIn(SCREENS),
                         rowName<ScreenGolden>);

TEST_P(TraceGoldens, TheTracedLinesMatchTheirGolden) {
    const TraceGolden& row = GetParam();
    testing_support::TempFolder dir;
    const auto result = testing_support::runHeadless(row.run, dir.path());
    ASSERT_EQ(result.status, 0) << result.log;
    const std::string lines = testing_support::linesStartingWith(result.log, row.prefixes);
    ASSERT_FALSE(lines.empty()) << result.log;
    EXPECT_TRUE(testing_support::matchesTextGolden(row.file, lines));
}

INSTANTIATE_TEST_SUITE_P(Goldens, TraceGoldens, ::testing::ValuesIn(TRACES), rowName<TraceGolden>);

TEST(Goldens, TheStoreAfterAFirstStartMatchesItsGolden) {
    // Past the splash's sign-in request, so the game service has had its say in the profile.
    HeadlessRun run;
    run.frames = 40;
    testing_support::TempFolder dir;
    const auto result = testing_support::runHeadless(run, dir.path());
    ASSERT_EQ(result.status, 0) << result.log;
    std::ifstream in(result.dataHome / "Settings.json");
    ASSERT_TRUE(in) << "no store written";
    auto store = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(store.is_discarded()) << "the store is not JSON";
    // The file's check covers the real times, which the golden does not hold.
    ASSERT_TRUE(store.contains("storeChecksum"));
    store.erase("storeChecksum");
    normaliseTimes(store);
    EXPECT_TRUE(testing_support::matchesTextGolden("store-first-start.json", store.dump(1) + "\n"));
}

TEST(GoldenHarness, APixelChangeBeyondTheToleranceFailsAndASmallOneDoesNot) {
    testing_support::TempFolder dir;
    auto write = [&](const std::string& name, std::uint32_t colour, int changed) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
        auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
        const int stride = cairo_image_surface_get_stride(s) / 4;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                px[y * stride + x] = y * 100 + x < changed ? colour : 0xFF4799E5u;
            }
        }
        cairo_surface_mark_dirty(s);
        const auto path = dir.path() / name;
        cairo_surface_write_to_png(s, path.c_str());
        cairo_surface_destroy(s);
        return path;
    };
    const auto golden = write("golden.png", 0, 0);
    const testing_support::PixelTolerance tolerance;
    auto compare = [&](const std::filesystem::path& actual) {
        return testing_support::pngsMatch(golden, actual, tolerance, "harness-check.png");
    };
    // A shade within the channel tolerance on every pixel, and a wrong colour on 0.1% of them.
    EXPECT_TRUE(compare(write("shade.png", 0xFF4A9CE8u, 10000)));
    EXPECT_TRUE(compare(write("speck.png", 0xFFFF0000u, 10)));
    // A wrong colour on 1% of the pixels, or on all of them by a little more than the tolerance.
    EXPECT_FALSE(compare(write("patch.png", 0xFFFF0000u, 100)));
    EXPECT_FALSE(compare(write("tint.png", 0xFF4799F0u, 10000)));
    // Another size never matches.
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_surface_write_to_png(small, (dir.path() / "small.png").c_str());
    cairo_surface_destroy(small);
    EXPECT_FALSE(compare(dir.path() / "small.png"));
}

TEST(RenderBands, RealScreensAreTheSameLaidByOneThreadOrBySevenWorkers) {
    // The renderer lays a frame's pixel writes in strips of rows on several workers; one
    // worker is the plain walk. Real screens of every kind of drawing must come out byte for
    // byte the same: a dive drilled down at 1920x1080 (light shafts, backdrop, tiles, shadows,
    // creatures, the HUD), the collection row dragged over its warehouse (a masked row, the
    // crate strips, the bubble), the main menu (text, water, confetti) and the results screen.
    struct Case {
        const char* name;
        HeadlessRun run;
    };
    const Case cases[] = {
        {"dive",
         recordedDive(5, 420, "150 tap 960 633\n270 tap 960 633\n390 tap 960 633\n", 1920, 1080)},
        {"collection",
         screen("menu.CollectionScreen", 1920, 1080, 104, "90 drag 1400 600 600 600 8\n")},
        {"main-menu", screen("menu.MainMenu", 960, 640, 200)},
        {"results", screen("menu.ResultsScreen", 960, 640, 90)},
    };
    const char* before = std::getenv("SALTVANE_RENDER_BANDS");
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        testing_support::TempFolder one, seven;
        setenv("SALTVANE_RENDER_BANDS", "1", 1);
        const auto alone = testing_support::runHeadless(c.run, one.path());
        setenv("SALTVANE_RENDER_BANDS", "7", 1);
        const auto banded = testing_support::runHeadless(c.run, seven.path());
        ASSERT_EQ(alone.status, 0) << c.name << alone.log;
        ASSERT_EQ(banded.status, 0) << c.name << banded.log;
        EXPECT_TRUE(testing_support::pngsMatch(alone.screenshot, banded.screenshot, {0, 0},
                                               std::string("bands-") + c.name + ".png"))
            << c.name;
    }
    if (before) {
        setenv("SALTVANE_RENDER_BANDS", saved.c_str(), 1);
    } else {
        unsetenv("SALTVANE_RENDER_BANDS");
    }
}
