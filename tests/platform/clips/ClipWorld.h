// A stage, an asset library loaded from JSON text and an event log: what every clip test needs.
#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cliptest {

struct ClipWorld {
    platform::AssetLibrary library;
    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(960, 640);
    std::vector<std::string> log;
    int tickCount = 0;

    explicit ClipWorld(const std::string& json) {
        const bool ok = library.loadText(json, "test.json");
        std::string problems;
        for (const auto& p : library.problems()) {
            problems += p + "\n";
        }
        EXPECT_TRUE(ok) << problems;
    }

    // A clip of the library, on the stage.
    std::shared_ptr<platform::MovieClip> clip(const std::string& name) {
        auto c = library.createAs<platform::MovieClip>(name);
        EXPECT_NE(c, nullptr) << name;
        if (c) {
            stage->addChild(c);
        }
        return c;
    }

    // Writes "<tick> <type>" into the log whenever `target` hears `type`.
    void record(platform::EventDispatcher& target, const std::string& type) {
        target.addEventListener(
            type,
            [this, type](platform::Event&) {
                log.push_back(std::to_string(tickCount) + " " + type);
            },
            platform::ListenerOwner::strong());
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            ++tickCount;
            stage->tick();
        }
    }
};

} // namespace cliptest
