// What the screen tests share: design clips with in and out animations that signal through
// their frame scripts, test screens and pop-ups that log their lives, an application over a
// store in a temporary folder, a stage with a fake clock, a tick pump and a log of what the
// hub would hear.
#pragma once

#include "platform/TempFolder.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "vorn/framework/Application.h"
#include "vorn/framework/ScalingScreen.h"
#include "vorn/framework/ScreenEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

using vorn::framework::Application;
using vorn::framework::SaveSettings;
using vorn::framework::ScalingScreen;
using vorn::framework::Screen;
using vorn::framework::ScreenEvent;

// Everything the test screens do, in order: "new Alpha", "out Alpha nesting", "dispose Alpha".
inline std::vector<std::string>& lives() {
    static std::vector<std::string> log;
    return log;
}

// Design clips: rest on frame 3 (raising "Screen in"), go out from "out" (5) and raise
// "Screen out" on frame 15, ten ticks after transitionOut. The pop-up closes from "close" (4)
// and raises its exit on frame 6.
inline void loadDesigns() {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    std::string json = R"({"symbols": {)";
    for (const char* phrase : {"Alpha", "Beta", "Gamma"}) {
        json += std::string("\"Test") + phrase + R"(_design": {"kind": "clip", "frames": 20,
            "labels": {"out": 5},
            "scripts": {"3": ["stop", "screenEvent:Screen in:)" +
                phrase + R"("],
                        "15": ["stop", "screenEvent:Screen out:)" +
                phrase + R"("]}},)";
    }
    json += R"("TestPopup_design": {"kind": "clip", "frames": 8, "labels": {"close": 4},
            "scripts": {"1": ["stop"], "6": ["stop", "screenEvent:Screen out:Alert popup:Ok"]}},
        "TestCaretPopup_design": {"kind": "clip", "frames": 3,
            "scripts": {"2": ["stop", "^screenEvent:Screen out:Caret popup"]}}
    }})";
    platform::assets().loadText(json, "screen-tests.json");
}

// A menu screen: a lost event in its constructor, an event while it is put on the display.
class TestScreen : public ScalingScreen {
public:
    TestScreen(const std::string& phrase, bool isNesting)
        : ScalingScreen("Test" + phrase + "_design"), phrase(phrase) {
        lives().push_back("new " + phrase + (isNesting ? " nesting" : " back"));
        ScreenEvent lost(ScreenEvent::BUTTON_CLICKED, phrase + " constructor");
        dispatchEvent(lost);
        addEventListener(
            platform::Event::ADDED_TO_STAGE,
            [this](platform::Event&) {
                ScreenEvent added(ScreenEvent::BUTTON_CLICKED, this->phrase + " added");
                dispatchEvent(added);
            },
            scope);
    }
    void transitionOut(bool isNesting) override {
        lives().push_back("out " + phrase + (isNesting ? " nesting" : " back"));
        if (screenAsset) {
            screenAsset->gotoAndPlay("out");
        }
    }
    void dispose() override {
        if (isDisposed()) {
            return;
        }
        lives().push_back("dispose " + phrase);
        scope.reset();
        Screen::dispose();
    }
    // A user action.
    void click(const std::string& name, const std::string& param = "") {
        ScreenEvent e(ScreenEvent::BUTTON_CLICKED, name, param);
        dispatchEvent(e);
    }
    void raise(const std::string& type, const std::string& name, const std::string& param = "") {
        ScreenEvent e(type, name, param);
        dispatchEvent(e);
    }

    std::string phrase;
    platform::ListenerScope scope;
};

class TestPopUp : public ScalingScreen {
public:
    explicit TestPopUp(std::string phrase, std::string design = "TestPopup_design")
        : ScalingScreen(design), phrase(std::move(phrase)) {
        lives().push_back("new " + this->phrase);
    }
    void close() {
        if (screenAsset) {
            screenAsset->gotoAndPlay("close");
        }
    }
    void dispose() override {
        if (isDisposed()) {
            return;
        }
        lives().push_back("dispose " + phrase);
        Screen::dispose();
    }
    std::string phrase;
};

// The hub's hooks, recorded.
class TestApp : public Application {
public:
    explicit TestApp(std::unique_ptr<SaveSettings> store) : Application(std::move(store)) {}
    std::vector<std::string> hooks;
    bool overrideHooks = true;

protected:
    void entryPoint() override {
        hooks.push_back("entryPoint");
        if (!overrideHooks) {
            Application::entryPoint();
        }
    }
    void onFirstRun() override {
        hooks.push_back("onFirstRun");
        if (!overrideHooks) {
            Application::onFirstRun();
        }
    }
    void resize() override {
        hooks.push_back("resize");
        if (!overrideHooks) {
            Application::resize();
        }
    }
};

struct ScreenWorld : ::testing::Test {
    testing_support::TempFolder dir;
    platform::ManualClock clock;
    platform::ClockScope clockScope{clock};
    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(960, 640);
    std::shared_ptr<TestApp> app;
    // "<tick> <type> <name>[ / <param>]" for every event the hub hears.
    std::vector<std::string> heard;
    // Called after logging each event the hub hears: tests react as the hub would.
    std::function<void(ScreenEvent&)> hub;
    int tick = 0;

    void SetUp() override {
        loadDesigns();
        lives().clear();
        app = platform::make<TestApp>(openStore());
        auto& registry = app->screenRegistry();
        for (const char* phrase : {"Alpha", "Beta", "Gamma"}) {
            std::string p = phrase;
            registry.registerScreen("menu." + p, [p](bool nesting) {
                return std::make_shared<TestScreen>(p, nesting);
            });
        }
        registry.registerPopUp("menu.AlertPopUp",
                               [] { return std::make_shared<TestPopUp>("Alert"); });
        registry.registerPopUp("menu.OtherPopUp",
                               [] { return std::make_shared<TestPopUp>("Other"); });
        registry.registerPopUp("menu.CaretPopUp", [] {
            return std::make_shared<TestPopUp>("Caret", "TestCaretPopup_design");
        });
        auto types = std::vector<std::string>(ScreenEvent::relayedTypes().begin(),
                                              ScreenEvent::relayedTypes().end());
        types.push_back(ScreenEvent::SCREEN_INIT);
        for (const auto& type : types) {
            app->addEventListener(
                type,
                [this](platform::Event& e) {
                    auto* s = dynamic_cast<ScreenEvent*>(&e);
                    ASSERT_NE(s, nullptr) << "the hub hears screen events only";
                    heard.push_back(std::to_string(tick) + " " + s->type() + " " + s->name +
                                    (s->param.empty() ? "" : " / " + s->param));
                    if (hub) {
                        hub(*s);
                    }
                },
                platform::ListenerOwner::strong());
        }
        stage->addChild(app);
    }

    void TearDown() override {
        hub = nullptr;
        app->dispose();
        stage->dispose();
    }

    std::unique_ptr<SaveSettings> openStore() {
        return std::make_unique<SaveSettings>(platform::LocalStore::openAt(dir.path(), "Settings"),
                                              "Settings", [this] { return clock.millis(); });
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            ++tick;
            clock.advance(1000.0 / 30.0);
            stage->tick();
        }
    }

    TestScreen* current() const { return dynamic_cast<TestScreen*>(app->screen().get()); }
    TestPopUp* popUp() const { return dynamic_cast<TestPopUp*>(app->popUp().get()); }

    // The stack as text: "- menu.Alpha" (none shows as "-").
    std::string stackText() const {
        std::string out;
        for (const auto& entry : app->menuStack()) {
            out += (out.empty() ? "" : " ") + entry.value_or("-");
        }
        return out;
    }

    // Shows Alpha and lets it come in; clears the logs and counts ticks from 0 again.
    void startOnAlpha() {
        app->gotoScreen("menu.Alpha");
        ticks(3);
        heard.clear();
        lives().clear();
        tick = 0;
    }
};

} // namespace screentest
