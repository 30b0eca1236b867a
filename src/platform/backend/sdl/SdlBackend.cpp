// SDL event loop with exact frame pacing from the frame ticker.
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/launch/StageInput.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/time/Clock.h"
#include "platform/time/FrameRate.h"

#include <vector>

namespace platform {

// Opens the window, then runs the loop that waits for events, queues them on the stage and ticks
// it when frames are due. open() has to succeed before run(), which takes the window's size for
// the stage. Rendering goes through the stage's render handler into one shared frame buffer, which
// is also what gets presented again when the window is uncovered.
bool SdlBackend::open(LaunchOptions& options) {
    if (!win.open(options)) {
        return false;
    }
    if (options.density <= 0) {
        options.density = win.density();
    }
    options.width = win.width();
    options.height = win.height();
    return true;
}

int SdlBackend::run(Stage& stage) {
    render::TreeRenderer& renderer = render::sharedRenderer();
    auto previousHandler = stage.renderHandler;
    // The lambda holds references to locals of run(), so the previous handler must be put back
    // before returning.
    stage.renderHandler = [&](Stage& s) {
        renderer.renderStage(s, frame);
        win.present(frame);
    };
    if (stage.stageWidth() != win.width() || stage.stageHeight() != win.height()) {
        stage.setStageSize(win.width(), win.height());
    }
    // The first frame shows at once, ticking or not.
    renderer.renderStage(stage, frame);
    win.present(frame);

    FrameTicker ticker(stage.frameRate());
    ticker.setFrameRate(stage.frameRate(), clock().millis());
    std::vector<InputStep> events;
    bool running = true;
    while (running) {
        std::int64_t now = clock().millis();
        if (stage.frameRate() != ticker.frameRate()) {
            ticker.setFrameRate(stage.frameRate(), now);
        }
        const std::int64_t wait = ticker.millisToNextFrame(now);
        events.clear();
        // The wait ends early when an event comes. A negative wait becomes 100 ms, so the loop
        // still wakes to notice a changed frame rate.
        win.pollEvents(events, static_cast<std::uint32_t>(wait < 0 ? 100 : wait));
        bool resized = false;
        for (const InputStep& e : events) {
            if (e.kind == InputStep::Kind::Quit) {
                running = false;
            } else if (e.kind == InputStep::Kind::Expose) {
                // Uncovered: without frames nothing else would show the picture again.
                win.present(frame);
            } else {
                resized = resized || e.kind == InputStep::Kind::Resize;
                StageInput::deliver(stage, e);
            }
        }
        // Leaves before ticking, so steps queued from the same batch are not dispatched by this
        // loop.
        if (!running) {
            break;
        }
        if (stage.frameRate() <= 0) {
            // No frames: queued input is still dispatched (an activation may restart them) and
            // a resized window is redrawn.
            if (!events.empty()) {
                // One tick serves the whole batch of events.
                stage.tick();
            }
            if (resized) {
                renderer.renderStage(stage, frame);
                win.present(frame);
            }
            continue;
        }
        now = clock().millis();
        // framesDue is asked once per pass; if it gives 3, three ticks run before events are
        // polled again.
        for (int due = ticker.framesDue(now); due > 0; --due) {
            stage.tick();
        }
    }
    stage.renderHandler = previousHandler;
    win.close();
    return 0;
}

} // namespace platform
