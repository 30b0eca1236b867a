// Both backends on a real stage: scripted input reaches the tree, virtual time moves per tick,
// and the window shows exactly the pixels a headless run renders.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/filters/GlowFilter.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {
// Deletes whatever an earlier run left under this name, so a test finds only the files it wrote
// itself. The caller removes the directory again at its end.
std::filesystem::path tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A stage with a button-sized sprite at (100, 100, 50 x 50) and a glowing shape.
std::shared_ptr<Stage> sampleStage(int w, int h) {
    auto stage = make<Stage>(w, h);
    stage->setColor(0x4799E5);
    // The fill covers x and y from 100 to 150, so a tap at (120, 120) lands on it. Tests look the
    // sprite up by the name set here, and a stage smaller than 100 x 100 shows none of it.
    auto button = make<Sprite>();
    button->setName("button");
    button->graphics().beginFill(0xFFAA00);
    button->graphics().drawRoundRect(0, 0, 50, 50, 10);
    button->setX(100);
    button->setY(100);
    stage->addChild(button);
    auto star = make<Shape>();
    star->graphics().beginFill(0xFFFFFF);
    star->graphics().drawCircle(0, 0, 20);
    // The half pixel puts the circle's edges at fractional positions, so the two backends also
    // have to agree on partly covered pixels.
    star->setX(250.5);
    star->setY(80);
    star->setFilters({std::make_shared<GlowFilter>(0x00FFFF, 1, 10, 10, 2, 2)});
    stage->addChild(star);
    return stage;
}
} // namespace

TEST(HeadlessBackend, ScriptedInputReachesTheStageAtItsFrames) {
    const auto dir = tempDir("saltvane_headless_input");
    const auto script = (dir / "in.txt").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the backend reads it. The third line is bad on purpose: it must be reported without
    // stopping the lines around it.
    std::ofstream(script) << "2 tap 120 120\n3 key back\nbogus line\n5 drag 0 0 100 0 2\n";
    auto stage = sampleStage(320, 200);
    std::vector<std::string> log;
    auto token = std::make_shared<int>(0);
    auto button = stage->getChildByName("button");
    // Each listener writes the stage's frame count next to what it saw, so the log proves the
    // frame of delivery as well as the order.
    button->addEventListener(
        MouseEvent::CLICK,
        [&](Event&) { log.push_back("click@" + std::to_string(stage->frameCount())); }, token);
    stage->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [&](Event& e) {
            log.push_back("key " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode) + "@" +
                          std::to_string(stage->frameCount()));
        },
        token);
    stage->addEventListener(
        MouseEvent::MOUSE_MOVE,
        [&](Event& e) {
            log.push_back("move " + std::to_string(int(static_cast<MouseEvent&>(e).stageX)) + "@" +
                          std::to_string(stage->frameCount()));
        },
        token);
    std::vector<std::int64_t> times;
    // Reads the clock once per frame, inside the frame, to show the time that the tree itself
    // sees.
    stage->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { times.push_back(platform::clock().millis()); }, token);

    // In place before open and run, so the message about the bad line is caught whichever of the
    // two reads the script.
    TraceCapture capture;
    LaunchOptions options;
    options.headless = true;
    // The drag starts at frame 5 and ends two frames later, so eight frames are enough to play the
    // whole script.
    options.frames = 8;
    options.inputFile = script;
    options.screenshot = (dir / "out.png").string();
    HeadlessBackend backend;
    backend.open(options);
    // The density was not set above; open writes the value it settled on back into the options.
    EXPECT_EQ(options.density, 160);
    // A bad script line alone does not turn the exit code into a failure.
    EXPECT_EQ(backend.run(*stage), 0);
    EXPECT_TRUE(capture.contains("Input script bad line"));
    // The tap presses and releases in frame 2, giving one click there. The drag from x 0 to 100 in
    // 2 steps presses in frame 5, which logs nothing, then moves to 50 in frame 6 and 100 in frame
    // 7. It runs along y 0, clear of the button, so its release adds no click.
    EXPECT_EQ(log,
              (std::vector<std::string>{"click@2", "key 16777238@3", "move 50@6", "move 100@7"}));
    ASSERT_EQ(times.size(), 8u);
    // Time starts at 0 and the fractions of a tick are carried along: three ticks make 100 ms,
    // where three rounded ticks of 33 would make 99.
    EXPECT_EQ(times[0], 0);
    EXPECT_EQ(times[1], 33);
    EXPECT_EQ(times[3], 100);
    EXPECT_TRUE(std::filesystem::exists(options.screenshot));
    // This is the middle of the button, away from its rounded corners, so the pixel is the plain
    // fill colour with full alpha in the top byte.
    EXPECT_EQ(backend.lastFrame().pixel(125, 125), 0xFFFFAA00u);
    std::filesystem::remove_all(dir);
}

// The folder does not exist, so the write fails after the frame has run. The failure has to show
// in the exit code as well as in the trace, or a calling script would take the run for a success.
TEST(HeadlessBackend, ScreenshotThatCannotBeWrittenFailsTheRun) {
    auto stage = sampleStage(64, 64);
    LaunchOptions options;
    options.frames = 1;
    options.screenshot = "/nonexistent-folder/x.png";
    HeadlessBackend backend;
    backend.open(options);
    TraceCapture capture;
    EXPECT_EQ(backend.run(*stage), 1);
    EXPECT_TRUE(capture.contains("Screenshot not written"));
}

TEST(Backends, WindowFramesEqualHeadlessFrames) {
    // The dummy video driver gives a real window and renderer without a display.
    LaunchOptions windowOptions;
    windowOptions.width = 400;
    windowOptions.height = 240;
    SdlBackend window;
    if (!window.open(windowOptions)) {
        GTEST_SKIP() << "no SDL video here";
    }
    EXPECT_EQ(windowOptions.width, 400);
    EXPECT_GT(windowOptions.density, 0);
    auto windowStage = sampleStage(400, 240);
    // Queued before run starts, because the window's loop needs a quit event to end; without it
    // the test would hang.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(window.run(*windowStage), 0);

    LaunchOptions headlessOptions;
    // No frame limit above zero is asked for, yet the run must still leave a picture in lastFrame
    // to compare with the window's.
    headlessOptions.frames = 0;
    auto headlessStage = sampleStage(400, 240);
    HeadlessBackend headless;
    headless.open(headlessOptions);
    headless.run(*headlessStage);

    const auto& a = window.lastFrame();
    const auto& b = headless.lastFrame();
    // Asserted rather than expected, because the loop below uses the size of one picture to read
    // pixels from the other.
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    // Counting gives one failure with a total instead of up to 96,000 separate ones for a 400 x
    // 240 picture.
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The circle is centred at y 80 with radius 20, so it ends at y 100 and only the glow can
    // colour y 105. Without this check the pictures would also match if both backends left the
    // filter out.
    EXPECT_NE(a.pixel(250, 105), 0xFF4799E5u) << "the glow is drawn";
}

TEST(SdlWindow, KeyCodesTheGameSees) {
    struct Case {
        int sdl;
        unsigned code;
    };
    // Letters become the codes of their capitals: SDLK_a is 97 and gives 65. Escape and the
    // Android back key share one code, and 0 stands for a key that has no code for the game.
    const Case cases[] = {{SDLK_ESCAPE, 16777238},
                          {SDLK_AC_BACK, 16777238},
                          {SDLK_RETURN, 13},
                          {SDLK_a, 65},
                          {SDLK_z, 90},
                          {SDLK_5, 53},
                          {SDLK_LEFT, 37},
                          {SDLK_DOWN, 40},
                          {SDLK_F11, 0},
                          {SDLK_SPACE, 32}};
    for (const Case& c : cases) {
        EXPECT_EQ(SdlWindow::keyCode(c.sdl), c.code) << c.sdl;
    }
}

TEST(SdlWindow, EventsBecomeInputSteps) {
    LaunchOptions options;
    options.width = 500;
    options.height = 400;
    SdlWindow window;
    if (!window.open(options)) {
        GTEST_SKIP() << "no SDL video here";
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<InputStep> steps;
    window.pollEvents(steps, 0); // whatever opening the window queued
    steps.clear();

    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    e.button.which = SDL_TOUCH_MOUSEID; // made up by SDL from a touch: dropped
    push(e);
    // Clears the touch marker left in the which field. Otherwise the right button press would be
    // dropped as a touch, and the test would say nothing about buttons.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT; // not the pointer
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 40;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    // One pixel off the last motion, which shows that a release carries its own position and not
    // the last one moved to.
    e.button.x = 31;
    e.button.y = 41;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // Finger positions are fractions of the window: 0.5 of 500 is 250 and 0.25 of 400 is 100.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    e.tfinger.fingerId = 8; // a second finger is not the pointer
    push(e);
    // The position is still the one set for the press. Finger 8 stays down, and lifting finger 7
    // must give the release regardless.
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 7;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    e.key.repeat = 1; // held: no second back
    push(e);
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11; // full screen, not a key for the game
    push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    e = {};
    e.type = SDL_QUIT;
    push(e);

    window.pollEvents(steps, 0);
    std::vector<std::string> got;
    for (const InputStep& s : steps) {
        // Indexed by the numeric value of the kind, so the names must stay in the order of the
        // enum. The comparison with Release below also relies on press, move and release coming
        // first.
        static const char* names[] = {"press",    "move",       "release", "keydown", "keyup",
                                      "activate", "deactivate", "resize",  "quit",    "expose"};
        std::string line = names[static_cast<int>(s.kind)];
        if (s.kind == InputStep::Kind::KeyDown || s.kind == InputStep::Kind::KeyUp) {
            line += " " + std::to_string(s.keyCode);
        } else if (s.kind <= InputStep::Kind::Release) {
            line += " " + std::to_string(int(s.x)) + "," + std::to_string(int(s.y));
        }
        // Full screen may resize and uncover the window.
        if (s.kind != InputStep::Kind::Resize && s.kind != InputStep::Kind::Expose) {
            got.push_back(line);
        }
    }
    // Fifteen events went in and ten steps come out. The touch-made mouse press, the right button,
    // the second finger, the repeated key and F11 leave no step here.
    EXPECT_EQ(got, (std::vector<std::string>{"press 10,20", "move 30,40", "release 31,41",
                                             "press 250,100", "release 250,100", "keydown 16777238",
                                             "keyup 16777238", "deactivate", "activate", "quit"}));
    EXPECT_TRUE(window.isFullscreen()) << "F11 switched to full screen";
}
