// A menu backdrop alone on a stage of a chosen size, built from the installed art: the set-up the
// backdrop tests share, for whichever backdrop class `Backdrop` is.
#pragma once

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace menutest {

template <class Backdrop> struct BackdropWorld : ::testing::Test {
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<Backdrop> bk;

    void SetUp() override {
        platform::render::install();
        platform::assets().clear();
        ASSERT_TRUE(platform::assets().loadInstalled());
    }
    void TearDown() override {
        if (bk) {
            bk->dispose();
        }
        platform::assets().clear();
        // The next test starts from the default screen, whatever size this one showed.
        Main::computeScreenMetrics(960, 640, std::nullopt);
    }

    // A new backdrop on a new stage of that size, with the screen metrics that size gives.
    void show(int w, int h) {
        Main::computeScreenMetrics(w, h, std::nullopt);
        stage = platform::make<platform::Stage>(w, h);
        stage->setFrameRate(30);
        bk = Backdrop::create();
        stage->addChild(bk);
    }
};

} // namespace menutest
