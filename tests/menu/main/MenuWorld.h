// The main menu on the real hub: open it at a screen size, with the profile changed first when a
// case needs it, run it to a state, and find where its parts show on the stage.
#pragma once

#include "main/HubWorld.h"

#include "menu/main/MainMenu.h"

#include <functional>
#include <string>

namespace menutest {

struct MenuWorld : hubtest::HubWorld {
    menu::MainMenu* menu() const { return dynamic_cast<menu::MainMenu*>(hub->screen().get()); }

    // Starts the hub, lets `before` change the profile, then opens the menu and runs one frame.
    void showMenu(bool isNesting, int w = 960, int h = 640,
                  const std::function<void()>& before = nullptr) {
        start(w, h);
        if (before) {
            before();
        }
        hub->gotoScreen(Main::MAIN_MENU, isNesting);
        ASSERT_NE(menu(), nullptr);
        ticks(1);
    }
    void showMenu(bool isNesting, const std::function<void()>& before) {
        showMenu(isNesting, 960, 640, before);
    }
    // Runs until the state is `state`, at most `limit` frames; the frames it took (-1: never).
    int runUntil(const std::string& state, int limit = 400) {
        for (int n = 0; n < limit; ++n) {
            if (menu()->state() == state) {
                return n;
            }
            ticks(1);
        }
        return -1;
    }
    platform::Point centreOf(const platform::DisplayObject& object) const {
        const auto b = object.getBounds(stage.get());
        return {b.left() + b.width / 2, b.top() + b.height / 2};
    }
    void tapOn(const platform::DisplayObject& object) {
        const auto at = centreOf(object);
        tap(at.x, at.y);
    }
};

} // namespace menutest
