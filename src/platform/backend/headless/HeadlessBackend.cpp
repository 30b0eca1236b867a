// The headless loop. Virtual time moves one frame's worth after each tick, so tick k runs at
// (k - 1) * 1000 / rate ms.
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/backend/headless/TickLog.h"
#include "platform/backend/launch/StageInput.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/time/Clock.h"
#include "platform/time/FrameRate.h"
#include "platform/trace/Trace.h"

namespace platform {

// Plays a stage for a set number of ticks on a clock that moves only when the loop moves it, then
// saves the last picture. open() fills in the density, loads the input script and copies the
// options, so it has to come before run(). Each tick delivers its scripted input, runs the stage,
// whose render handler draws into `frame`, and only then advances the time.
void HeadlessBackend::open(LaunchOptions& opts) {
    if (opts.density <= 0) {
        opts.density = LaunchOptions::HEADLESS_DENSITY;
    }
    if (!opts.inputFile.empty()) {
        if (auto loaded = InputScript::load(opts.inputFile)) {
            script = std::move(*loaded);
        }
    }
    options = opts;
}

int HeadlessBackend::run(Stage& stage) {
    ManualClock virtualClock;
    ClockScope useClock(virtualClock);
    render::TreeRenderer& renderer = render::sharedRenderer();
    bool rendered = false;
    TickLog tickLog = TickLog::fromEnvironment();
    // The new handler captures locals of this call by reference, so the old one has to be back in
    // place before run() returns.
    auto previousHandler = stage.renderHandler;
    stage.renderHandler = [&](Stage& s) {
        renderer.renderStage(s, frame);
        rendered = true;
    };
    for (int tick = 1; tick <= options.frames; ++tick) {
        for (const InputStep& step : script.stepsAt(tick)) {
            StageInput::deliver(stage, step);
        }
        if (tickLog.on()) {
            const auto started = TickLog::now();
            stage.tick();
            tickLog.record(tick, started);
        } else {
            stage.tick();
        }
        // Read anew after each tick, so a rate changed by the game counts at once: 25 frames a
        // second add 40 ms. The fallback also prevents a division by zero.
        const double rate = stage.frameRate() > 0 ? stage.frameRate() : DEFAULT_FRAME_RATE;
        virtualClock.advance(1000.0 / rate);
        if (stopAsked) {
            trace("Headless run quit at frame", tick);
            break;
        }
    }
    if (!rendered) {
        // No tick rendered (no frames, or frame rate 0): the screenshot still shows the stage.
        renderer.renderStage(stage, frame);
    }
    stage.renderHandler = previousHandler;
    tickLog.write();
    if (!options.screenshot.empty() && !frame.writePng(options.screenshot)) {
        return 1;
    }
    return 0;
}

} // namespace platform
