// The real saltvane binary, run headless as end-to-end tests run it.
#include "Spawned.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
const std::string BINARY = std::string(SALTVANE_RUNTIME_DIR) + "/saltvane";

int runBinary(const std::string& args, const std::filesystem::path& log) {
    const std::string command = BINARY + " " + args + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Binary : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test runs of other checkouts out of this folder.
        dir = std::filesystem::temp_directory_path() /
              ("saltvane_app_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};
} // namespace

TEST_F(Binary, HeadlessRunWritesTheFirstScreenAsPng) {
    // The game starts on the stage: after its fade-in the maker's splash covers the whole
    // frame, opaque, with none of the bare background colour left showing.
    const auto png = dir / "x.png";
    ASSERT_EQ(runBinary("--headless --frames 30 --data-home " + dir.string() + " --screenshot " +
                            png.string(),
                        dir / "log"),
              0)
        << readAll(dir / "log");
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 960);
    EXPECT_EQ(cairo_image_surface_get_height(image), 640);
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    const int stride = cairo_image_surface_get_stride(image) / 4;
    long background = 0;
    long translucent = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x) {
            background += px[y * stride + x] == 0xFF4799E5u;
            translucent += (px[y * stride + x] >> 24) != 0xFF;
        }
    EXPECT_EQ(background, 0);
    EXPECT_EQ(translucent, 0);
    cairo_surface_destroy(image);
}

TEST_F(Binary, SizeAndInputOptions) {
    const auto png = dir / "small.png";
    const auto script = dir / "in.txt";
    std::ofstream(script) << "1 tap 10 10\n2 nonsense\n";
    ASSERT_EQ(runBinary("--headless --frames=3 --seed 7 --size 320x200 --density 240 --data-home " +
                            dir.string() + " --input " + script.string() + " --screenshot " +
                            png.string(),
                        dir / "log"),
              0);
    EXPECT_NE(readAll(dir / "log").find("Input script bad line"), std::string::npos);
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 320);
    EXPECT_EQ(cairo_image_surface_get_height(image), 200);
    cairo_surface_destroy(image);
}

TEST_F(Binary, BadCommandLinesExitWithUsage) {
    for (const char* args : {"--frames", "--size 12", "--what", "--headless --frames -3",
                             "--headless --open", "--headless --dive=", "--open --headless"}) {
        EXPECT_EQ(runBinary(args, dir / "log"), 2) << args;
        EXPECT_NE(readAll(dir / "log").find("usage: saltvane"), std::string::npos) << args;
    }
    EXPECT_EQ(runBinary("--help", dir / "log"), 0);
    EXPECT_EQ(runBinary("--headless --data-home " + dir.string() + " --input " +
                            (dir / "missing.txt").string(),
                        dir / "log"),
              0);
    EXPECT_NE(readAll(dir / "log").find("Input script not readable"), std::string::npos);
}

TEST_F(Binary, ReviewOptionsOpenAScreenOrStartADive) {
    const auto png = dir / "title.png";
    ASSERT_EQ(runBinary("--headless --frames 2 --open menu.TitleScreen --dive=Turbo --data-home " +
                            dir.string() + " --screenshot " + png.string(),
                        dir / "log"),
              0)
        << readAll(dir / "log");
    const std::string log = readAll(dir / "log");
    // The dive wins over the screen.
    EXPECT_EQ(log.find("Review open menu.TitleScreen"), std::string::npos) << log;
    EXPECT_NE(log.find("Review dive Turbo"), std::string::npos) << log;
    ASSERT_EQ(runBinary("--headless --frames 2 --open menu.TitleScreen --data-home " +
                            dir.string() + " --screenshot " + png.string(),
                        dir / "log"),
              0);
    EXPECT_NE(readAll(dir / "log").find("Review open menu.TitleScreen"), std::string::npos);
}

TEST_F(Binary, AHeadlessDiveHearsItsSoundsOutAndItsResultsStartTheirMusic) {
    // The playthrough's first dive, up to its results: with no device, the sounds of a whole
    // dive end on the run's clock, so their channels free and the results music finds one.
    const std::string script =
        std::string(SALTVANE_SOURCE_DIR) + "/tests/app/playthrough/01-first-dive-and-shops.script";
    ASSERT_EQ(runBinary("--headless --frames 3028 --seed 69 --data-home " + dir.string() +
                            " --input " + script,
                        dir / "log"),
              0)
        << readAll(dir / "log");
    const std::string log = readAll(dir / "log");
    EXPECT_EQ(log.find("Sound channels all busy"), std::string::npos) << log;
    const auto dive = log.find("Music started: dive 1");
    const auto results = log.find("Screen shown: menu.ResultsScreen");
    ASSERT_NE(dive, std::string::npos) << log;
    ASSERT_NE(results, std::string::npos) << log;
    EXPECT_LT(dive, results);
    EXPECT_NE(log.find("Music started: results tune", results), std::string::npos) << log;
}

TEST_F(Binary, EveryWayOutKeepsTheHintStepCompletedMidDive) {
    // The dive's first radio message completes its step as it shows; the store keeps that under
    // its 10-second rule, so only the way out can write it. Each way out must, so that the next
    // start, which reads the file, does not tell the hint again.
    struct Case {
        const char* label;
        bool window; // the SDL window under the dummy video driver, else headless
        int signal;  // sent once the message shows; 0: the run ends after its frames
    };
    const Case cases[] = {
        {"a headless run's end", false, 0},
        {"SIGTERM", false, SIGTERM},
        {"SIGINT (Ctrl-C)", false, SIGINT},
        // SDL turns the signal into the quit event of a window close: the close's own way out.
        {"the window closed", true, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto home = dir / "home";
        std::filesystem::remove_all(home);
        std::vector<std::string> args = {"--frames",    c.signal == 0 ? "150" : "100000000",
                                         "--seed",      "3",
                                         "--dive",      "No boost",
                                         "--data-home", home.string()};
        if (!c.window) {
            args.insert(args.begin(), "--headless");
        }
        apptest::Spawned run(BINARY, args, dir / "log");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor("Show pause blocker")) << run.output();
        if (c.signal != 0) {
            run.signal(c.signal);
        }
        const int status = run.finish();
        if (c.window && run.said("no window could be opened")) {
            GTEST_SKIP() << "no SDL video here";
        }
        EXPECT_EQ(status, 0) << run.output();
        const auto record = nlohmann::json::parse(readAll(home / "Settings.json"), nullptr, false);
        ASSERT_TRUE(record.is_object()) << readAll(home / "Settings.json");
        const auto steps = record["customSettings"].value("CompletedTutorialSteps", "");
        EXPECT_NE(steps.find("tutorial_start"), std::string::npos) << steps;
    }
}
