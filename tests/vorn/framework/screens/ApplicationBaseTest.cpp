// The application base around its screens: the store and the mute, the display set-up and the
// hooks, the scaled menu screens, the events and their frame-script classes.
#include "ScreenWorld.h"

#include "platform/audio/SoundMixer.h"
#include "platform/clips/ClipEventRegistry.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StoreWriter.h"
#include "vorn/framework/AppEvent.h"
#include "vorn/framework/ScreenMetrics.h"
#include "vorn/utils/AudioEvent.h"

#include <atomic>

using namespace screentest;
using nlohmann::json;
using vorn::framework::AppEvent;
using vorn::framework::ScreenMetrics;
using vorn::utils::AudioEvent;

namespace {

// Opening the store again makes a write that still waits for the frame's end land first, so
// callers see the newest state without a tick. A test about when writes leave must read the file's
// text instead, as opening the store would change what it measures.
json onDisk(const testing_support::TempFolder& dir) {
    return platform::LocalStore::openAt(dir.path(), "Settings")->data();
}

} // namespace

// The fixture has already put the application on stage, so both hooks have run before the body
// starts. The order matters: the first-run hook comes before the entry point, which can then count
// on it having been called.
TEST_F(ScreenWorld, OnStageTheBaseSetsUpTheDisplayThenCallsTheHooksOnce) {
    // The fixture's store was fresh: a first run.
    EXPECT_EQ(app->hooks, (std::vector<std::string>{"onFirstRun", "entryPoint"}));
    EXPECT_EQ(stage->scaleMode(), "showAll");
    EXPECT_EQ(stage->align(), "TL");
    EXPECT_EQ(stage->quality(), "high");
    EXPECT_FALSE(stage->showDefaultContextMenu());
    // Taken off and put back on, it does not start again.
    stage->removeChild(app.get());
    stage->addChild(app);
    // The count is still 2 after the application left and came back, because the start belongs to
    // the first arrival on stage only.
    EXPECT_EQ(app->hooks.size(), 2u);
    // Two size changes give exactly two "resize" entries after the remove and re-add, so the stage
    // listener is neither lost nor doubled by the round trip.
    stage->setStageSize(1280, 800);
    stage->setStageSize(1920, 1080);
    EXPECT_EQ(app->hooks,
              (std::vector<std::string>{"onFirstRun", "entryPoint", "resize", "resize"}));
}

// The second application opens the folder where the fixture's first run has already stored its
// mute flag. That flag alone makes the store known, so `onFirstRun` is absent from the hooks
// below.
TEST_F(ScreenWorld, AKnownStoreSkipsTheFirstRunHookAndTheDefaultsWriteTheirLines) {
    stage->removeChild(app.get());
    auto again = platform::make<TestApp>(openStore());
    // With this off, the test class still records which hooks ran but lets the base's own versions
    // run too, and those write the two trace lines compared at the end.
    again->overrideHooks = false;
    platform::TraceCapture traces;
    EXPECT_TRUE(again->hooks.empty()) << "nothing runs before the application is on stage";
    auto holder = platform::make<platform::Sprite>();
    holder->addChild(again);
    // A parent alone does not start the application. It starts when the holder is put on the
    // stage, so it need not be a direct child of the stage for its hooks to run.
    EXPECT_TRUE(again->hooks.empty()) << "on a parent, but not yet on the display";
    stage->addChild(holder);
    EXPECT_EQ(again->hooks, (std::vector<std::string>{"entryPoint"}));
    stage->setStageSize(800, 480);
    // The whole list is compared: one line from the entry point when the holder is added, one from
    // the resize, and none from a first-run hook.
    EXPECT_EQ(traces.lines(),
              (std::vector<std::string>{
                  "Derived classes must override this to begin the application execution",
                  "Derrived classes should override this function and handle the resizing of their "
                  "content"}));
    again->dispose();
}

// The mixer is shared by the whole process, so both applications act on the same volume: 0 when
// muted, 1 when not. The test ends unmuted, which also leaves the mixer at full volume for
// whatever runs next.
TEST_F(ScreenWorld, TheStoredMuteIsAppliedAtOnceAndEveryWriteReachesTheFile) {
    auto& mixer = platform::SoundMixer::shared();
    EXPECT_FALSE(app->mute());
    EXPECT_EQ(onDisk(dir)["settingMute"], false);
    app->setMute(true);
    EXPECT_TRUE(app->settingsStore().mute());
    EXPECT_EQ(onDisk(dir)["settingMute"], true) << "written at once, not on the timed rule";
    EXPECT_EQ(mixer.volume(), 0.0);

    // This application is never put on stage, so the stored flag must be applied while it is being
    // made. The volume has to stay at 0 throughout, with no hook or tick needed.
    auto reopened = platform::make<TestApp>(openStore());
    EXPECT_TRUE(reopened->mute());
    EXPECT_EQ(mixer.volume(), 0.0);
    reopened->setMute(false);
    EXPECT_EQ(mixer.volume(), 1.0);
    EXPECT_EQ(onDisk(dir)["settingMute"], false);
    reopened->dispose();
}

// Counts how many files are really written and when. The counter goes 1, 2, 3, 4, 5: a frame with
// three requests, the deactivation, a request made in the background, a second foreground frame,
// and the disposal.
TEST_F(ScreenWorld, StoreWritesLeaveWhenTheFrameEndsAndInTheBackgroundAndQuittingAtOnce) {
    // Read straight from the file: a store opened on it would make the writes land itself.
    auto fileMute = [this] { return json::parse(dir.read("Settings.json"))["settingMute"]; };
    // Whatever start-up asked for is written out before the counter is installed. Otherwise that
    // write would be counted as the first one below.
    app->settingsStore().flushWait();
    // Atomic because the hook can run on the background writer's thread while the test reads the
    // count on its own.
    std::atomic<int> creates{0};
    platform::AtomicFile::setFault([&](platform::WriteStep step, const std::filesystem::path&) {
        // One write passes through several steps, so only `Create` is counted, once per file
        // written. Returning false lets the step go ahead: the hook watches and injects no
        // failure.
        creates += step == platform::WriteStep::Create ? 1 : 0;
        return false;
    });
    app->setMute(true);
    app->setMute(false);
    app->setMute(true);
    EXPECT_EQ(fileMute(), false) << "nothing is written inside the frame";
    // The end of the frame only hands the write to the background writer. Without the wait on the
    // next line the file could be read before the writer has finished.
    ticks(1);
    platform::StoreWriter::shared().waitAll();
    EXPECT_EQ(fileMute(), true);
    EXPECT_EQ(creates, 1) << "three writes asked in one frame, one written";

    // In the background no frame ends: the deactivation itself sees the write land.
    app->setMute(false);
    // With the rate at 0 the tick delivers the queued deactivation but ends no frame. There is no
    // `waitAll` before the read, so the write must be complete when the tick returns.
    stage->setFrameRate(0);
    stage->queueActivation(false);
    ticks(1);
    EXPECT_EQ(fileMute(), false);
    EXPECT_EQ(creates, 2);
    // A write asked there, after the base's own listener (as the hub's is), lands within the
    // call: no frame end would ever hand it over.
    app->setMute(true);
    // Neither a tick nor a wait stands between the request and this read: in the background
    // `setMute` returns only after the file holds the value.
    EXPECT_EQ(fileMute(), true);
    EXPECT_EQ(creates, 3);
    // Back in the foreground, the writes wait for the frame's end again.
    stage->setFrameRate(30);
    stage->queueActivation(true);
    // The activation is queued, so it takes this tick to arrive. The toggles must come after it,
    // or they would still be written one by one, as in the background.
    ticks(1);
    app->setMute(false);
    app->setMute(true);
    app->setMute(false);
    EXPECT_EQ(fileMute(), true) << "nothing is written inside the frame";
    ticks(1);
    platform::StoreWriter::shared().waitAll();
    EXPECT_EQ(fileMute(), false);
    // From 3 to 4 for three toggles: only the last value, false, is written when the frame ends.
    EXPECT_EQ(creates, 4);

    // Quitting writes what was asked, a value waiting out the store's 10 seconds too.
    app->setMute(true);
    // Set after the mute's write was asked, and without the argument that forces an immediate one,
    // so it waits under the timed rule. Setting it before `setMute` would have let the flag's
    // write take it along.
    app->settingsStore().setValue("Probe", "cached");
    EXPECT_TRUE(app->settingsStore().hasWaitingValues());
    // Disposal has to finish the writing itself, as no later frame will. The file is read straight
    // after it, with no tick and no wait.
    app->dispose();
    const json file = json::parse(dir.read("Settings.json"));
    EXPECT_EQ(file["settingMute"], true);
    EXPECT_EQ(file["customSettings"]["Probe"], "cached");
    EXPECT_EQ(creates, 5) << "in one write";
    // The hook is global and holds a reference to the local `creates`, so it must be removed
    // before this function returns. Left in place, the next write would touch a dead variable.
    platform::AtomicFile::setFault({});
}

TEST_F(ScreenWorld, ScalingScreensTakeTheMenuScaleAndTheHorizontalOffset) {
    struct Case {
        double scaler;
        int offsetX, offsetY;
    };
    // The second case shows the uneven treatment of the offsets: with 85 as vertical offset the
    // screen is scaled by 2.1333 and placed at x 0, but its y stays 0.
    for (Case c : {Case{1.25, 40, 0}, Case{2.1333, 0, 85}, Case{0.5, 0, 0}}) {
        ScreenMetrics::menuScaler = c.scaler;
        ScreenMetrics::menuOffsetX = c.offsetX;
        ScreenMetrics::menuOffsetY = c.offsetY;
        // The metrics are set before this call because each move makes a new screen, which takes
        // the values current at that time.
        app->gotoScreen("menu.Alpha");
        EXPECT_DOUBLE_EQ(current()->scaleX(), c.scaler);
        EXPECT_DOUBLE_EQ(current()->scaleY(), c.scaler);
        EXPECT_DOUBLE_EQ(current()->x(), c.offsetX);
        EXPECT_DOUBLE_EQ(current()->y(), 0) << "full screens and pop-ups place their own y";
    }
    // The metrics are static and outlive the test, so they are put back before anything else
    // relies on them.
    ScreenMetrics::reset();
    // A plain screen is not scaled.
    auto plain = platform::make<Screen>("TestAlpha_design");
    EXPECT_DOUBLE_EQ(plain->scaleX(), 1);
    plain->dispose();
}

TEST_F(ScreenWorld, AScreensDesignClipIsItsOnlyChildUntilDisposed) {
    auto screen = platform::make<Screen>("TestBeta_design");
    ASSERT_NE(screen->screenAsset, nullptr);
    EXPECT_EQ(screen->screenAsset->symbolName(), "TestBeta_design");
    EXPECT_EQ(screen->numChildren(), 1);
    // Kept in a local because disposing clears the screen's own field, and the clip must still be
    // examined afterwards.
    auto clip = screen->screenAsset;
    screen->dispose();
    EXPECT_EQ(screen->screenAsset, nullptr);
    EXPECT_TRUE(clip->isDisposed());
    EXPECT_EQ(clip->parent(), nullptr);
    // A second disposal must do no harm, since several owners may end the same screen.
    screen->dispose();
    EXPECT_TRUE(screen->isDisposed());

    platform::TraceCapture traces;
    // An unknown symbol still gives a usable screen, only without a clip. Code that reaches into
    // `screenAsset` therefore has to allow for null, and disposal must work without one.
    auto missing = platform::make<Screen>("NoSuchDesign_design");
    EXPECT_EQ(missing->screenAsset, nullptr);
    EXPECT_EQ(missing->numChildren(), 0);
    EXPECT_TRUE(traces.contains("NoSuchDesign_design"));
    missing->dispose();
}

TEST(ScreenEvents, FieldsCopiesAndTextForms) {
    ScreenEvent plain(ScreenEvent::SCREEN_INIT);
    EXPECT_EQ(plain.name, "");
    EXPECT_EQ(plain.param, "");
    EXPECT_FALSE(plain.bubbles());
    ScreenEvent full(ScreenEvent::SCREEN_OUT, "Sell collection popup", "Sell collection confirmed");
    // `clone` returns the base event type. The cast proves that the copy is still a `ScreenEvent`,
    // and so has kept its name and param instead of being cut down to a plain event.
    auto copy = std::dynamic_pointer_cast<ScreenEvent>(full.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), "Screen out");
    EXPECT_EQ(copy->name, "Sell collection popup");
    EXPECT_EQ(copy->param, "Sell collection confirmed");
    EXPECT_EQ(full.toString(),
              "[ScreenEvent type=\"Screen out\" name=\"Sell collection popup\" param=\"Sell "
              "collection confirmed\"]");
    // "Screen init" is not in this list: the application raises it itself for a new screen, so it
    // is not something a screen has relayed.
    EXPECT_EQ(ScreenEvent::relayedTypes(),
              (std::array<std::string, 6>{"Button clicked", "Button over", "Screen in",
                                          "Screen out", "Screen reveal", "Screen trigger window"}));
    EXPECT_EQ(ScreenEvent::SCREEN_INIT, "Screen init");

    AppEvent success(AppEvent::GAME_SUCCESS);
    EXPECT_EQ(success.type(), "Game success");
    EXPECT_NE(std::dynamic_pointer_cast<AppEvent>(success.clone()), nullptr);
    EXPECT_EQ(success.toString(),
              "[AppEvent type=\"Game success\" bubbles=false cancelable=false]");

    AudioEvent sound(AudioEvent::PLAY, "boost crash");
    auto soundCopy = std::dynamic_pointer_cast<AudioEvent>(sound.clone());
    ASSERT_NE(soundCopy, nullptr);
    EXPECT_EQ(soundCopy->id, "boost crash");
    EXPECT_EQ(sound.toString(),
              "[AudioEvent type=\"play\" id=\"boost crash\" bubbles=false cancelable=false "
              "eventPhase=0]");
}

TEST_F(ScreenWorld, FrameScriptsBuildScreenAndAudioEventsFromTheirFields) {
    // The application registered both classes when it was made.
    struct Case {
        const char* cls;
        std::vector<std::string> fields;
        const char* expected; // empty: refused
    };
    // The first field is the type and the second the name; everything from the third on is joined
    // with colons, so "text", "facebook", "page" become "text:facebook:page". Name and param may
    // be left out, but the type may not be empty. Audio events are stricter: exactly two fields, a
    // known type and an id that is not empty.
    const Case cases[] = {
        {"screenEvent", {"Screen out", "Pause screen exit"}, "Screen out|Pause screen exit|"},
        {"screenEvent",
         {"Screen out", "Sell collection popup", "Cancel"},
         "Screen out|Sell collection popup|Cancel"},
        {"screenEvent",
         {"Button clicked", "Show unlock hint", "text", "facebook", "page"},
         "Button clicked|Show unlock hint|text:facebook:page"},
        {"screenEvent", {"Screen in"}, "Screen in||"},
        {"screenEvent", {}, ""},
        {"screenEvent", {"", "x"}, ""},
        {"audioEvent", {"play", "boost 3"}, "play|boost 3"},
        {"audioEvent", {"trigger group", "gullPop"}, "trigger group|gullPop"},
        {"audioEvent", {"play"}, ""},
        {"audioEvent", {"play", ""}, ""},
        {"audioEvent", {"sing", "boost 3"}, ""},
        {"audioEvent", {"play", "a", "b"}, ""},
    };
    for (const Case& c : cases) {
        // One capture per case, so a refusal line from an earlier row cannot satisfy a later one.
        platform::TraceCapture traces;
        auto event = platform::ClipEventRegistry::createEvent(c.cls, c.fields);
        // Stays empty when no event was made, because a cast of null matches neither branch. That
        // is what the rows with an empty `expected` compare against.
        std::string got;
        if (auto* s = dynamic_cast<ScreenEvent*>(event.get())) {
            got = s->type() + "|" + s->name + "|" + s->param;
        } else if (auto* a = dynamic_cast<AudioEvent*>(event.get())) {
            got = a->type() + "|" + a->id;
        }
        EXPECT_EQ(got, c.expected) << c.cls << " " << c.fields.size();
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(traces.contains("Frame event refused")) << c.cls;
        }
    }
}

TEST_F(ScreenWorld, ADesignClipsScreenEventReachesTheHubThroughItsScreen) {
    app->gotoScreen("menu.Gamma");
    ticks(3);
    EXPECT_EQ(heard.back(), "3 Screen in Gamma");
    // Only screen events are raised again on the screen; the clip's other events stay there.
    int onScreen = 0;
    current()->addEventListener(
        "Anim done", [&](platform::Event&) { ++onScreen; }, platform::ListenerOwner::strong());
    current()->screenAsset->dispatchEvent("Anim done");
    EXPECT_EQ(onScreen, 0);
}

TEST(ScreenRegistryTable, NamesFactoriesAndWhatAnUnknownOrEmptyClassGives) {
    vorn::framework::ScreenRegistry registry;
    std::vector<bool> nestings;
    // The factory notes the flag it is given, to show that `createScreen` passes it on unchanged.
    registry.registerScreen("menu.Alpha", [&](bool nesting) {
        nestings.push_back(nesting);
        return std::make_shared<TestScreen>("Alpha", nesting);
    });
    registry.registerPopUp("menu.AlertPopUp", [] { return std::make_shared<TestPopUp>("Alert"); });
    registry.registerScreen("menu.Hollow", [](bool) { return std::shared_ptr<Screen>(); });
    EXPECT_TRUE(registry.hasScreen("menu.Alpha"));
    EXPECT_FALSE(registry.hasPopUp("menu.Alpha"));
    EXPECT_TRUE(registry.hasPopUp("menu.AlertPopUp"));
    EXPECT_EQ(registry.screenNames(), (std::vector<std::string>{"menu.Alpha", "menu.Hollow"}));
    EXPECT_EQ(registry.popUpNames(), (std::vector<std::string>{"menu.AlertPopUp"}));

    // This test has no fixture behind it, so the designs are loaded here. Registering did not need
    // them, since a factory runs only when a screen is asked for.
    loadDesigns();
    auto back = registry.createScreen("menu.Alpha", false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(nestings, (std::vector<bool>{false}));
    EXPECT_NE(registry.createPopUp("menu.AlertPopUp"), nullptr);

    // All three failures return null and differ only in their line. A name of the wrong kind reads
    // as not registered, while a factory that ran and returned nothing is reported separately.
    platform::TraceCapture traces;
    EXPECT_EQ(registry.createScreen("menu.Nowhere", true), nullptr);
    EXPECT_EQ(registry.createPopUp("menu.Alpha"), nullptr);
    EXPECT_EQ(registry.createScreen("menu.Hollow", true), nullptr);
    EXPECT_EQ(traces.lines(), (std::vector<std::string>{"Screen class not registered: menu.Nowhere",
                                                        "Screen class not registered: menu.Alpha",
                                                        "Screen class made nothing: menu.Hollow"}));
    // A name moves between the lists when it is registered again as the other kind.
    registry.registerPopUp("menu.Alpha", [] { return std::make_shared<TestPopUp>("Alpha pop"); });
    EXPECT_FALSE(registry.hasScreen("menu.Alpha"));
    EXPECT_TRUE(registry.hasPopUp("menu.Alpha"));
    registry.unregister("menu.Alpha");
    EXPECT_FALSE(registry.hasPopUp("menu.Alpha"));
}

// Unlike an unregistered name, which is refused before anything changes, a registered factory is
// called only after the old screen has gone. When it then returns null there is nothing to fall
// back to, and `screen()` stays null.
TEST_F(ScreenWorld, AScreenClassThatMakesNothingLeavesNoCurrentScreen) {
    startOnAlpha();
    app->screenRegistry().registerScreen("menu.Hollow", [](bool) { return nullptr; });
    platform::TraceCapture traces;
    app->gotoScreen("menu.Hollow");
    EXPECT_TRUE(traces.contains("Screen class made nothing: menu.Hollow"));
    EXPECT_EQ(app->screen(), nullptr);
    EXPECT_TRUE(heard.empty()) << "no Screen init for a screen that does not exist";
    // The next move goes at once, as after unloadMenu.
    app->transitionToScreen("menu.Beta", true, 8);
    // Present without a tick although a delay of 8 was given, because a move waits only when there
    // is a current screen to lead out.
    EXPECT_NE(app->screen(), nullptr);
}
