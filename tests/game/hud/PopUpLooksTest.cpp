// A pop-up's looks drawn ahead: the real radio pop-up art on a stage of its own, rendered by the
// real renderer frame by frame as it fades and slides in, rests and goes out, with its looks
// drawn ahead and without. The frames must be the same to the pixel, and with the looks drawn
// ahead the renderer must draw nothing new for the pop-up.
#include "game/hud/PopUpLooks.h"
#include "game/hud/HUDManager.h"
#include "game/hud/PopUpArt.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/RenderHooks.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/PixelView.h"
#include "platform/render/TreeRenderer.h"
#include "support/DiveHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using game::PopUpLooks;

struct Size {
    int width, height;
    double menuScaler;
};

// Counts the pictures drawn through the hooks, passing everything on to the real renderer.
struct CountingHooks : platform::RenderHooks {
    platform::RenderHooks* real = platform::renderHooks();
    long draws = 0;
    CountingHooks() { platform::setRenderHooks(this); }
    ~CountingHooks() override { platform::setRenderHooks(real); }
    platform::TextLayout layoutText(const platform::TextField& field) override {
        return real->layoutText(field);
    }
    void drawToBitmap(platform::BitmapData& target, const platform::DisplayObject& source,
                      const platform::Matrix& matrix, const platform::ColorTransform* colour,
                      bool smoothing) override {
        ++draws;
        real->drawToBitmap(target, source, matrix, colour, smoothing);
    }
};

struct Shown {
    std::vector<std::vector<std::uint32_t>> frames;
    long snapshotsAfterFirstFrame = 0; // drawn by the renderer once the pop-up shows
    long picturesDrawnWhileShown = 0;  // drawn through the hooks once the pop-up shows
    std::size_t looks = 0;
};

std::shared_ptr<platform::DisplayObject> part(std::shared_ptr<platform::DisplayObject> at,
                                              std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto* c = at ? at->asContainer() : nullptr;
        at = c != nullptr ? c->getChildByName(name) : nullptr;
    }
    return at;
}

// The radio pop-up with a portrait and a line, over a striped backdrop, through 30 frames: its
// fade and slide in, its rest, and from frame 22 its way out.
Shown showRadioPopUp(const Size& size, bool drawnAhead) {
    Shown shown;
    auto stage = platform::make<platform::Stage>(size.width, size.height);
    stage->setFrameRate(30);
    auto backdrop = platform::make<platform::Shape>();
    for (int i = 0; i < 12; ++i) {
        backdrop->graphics().beginFill(i % 2 ? 0x2B6F8E : 0xC8A165);
        backdrop->graphics().drawRect(0, i * size.height / 12.0, size.width, size.height / 12.0);
        backdrop->graphics().endFill();
    }
    stage->addChild(backdrop);
    const double offsetX = (size.width - 960 * size.menuScaler) / 2;
    auto layer = platform::make<platform::Sprite>();
    layer->setX(offsetX);
    layer->setScaleX(size.menuScaler);
    layer->setScaleY(size.menuScaler);
    stage->addChild(layer);

    auto clip = platform::assets().createAs<platform::MovieClip>("RadioPopUp");
    EXPECT_NE(clip, nullptr);
    if (!clip) {
        return shown;
    }
    auto holder = clip->getChildByNameAs<platform::MovieClip>("AnimHolder");
    const double x = 70, y = 150 + (size.height / size.menuScaler / 2 - 320);
    std::shared_ptr<PopUpLooks> looks;
    if (drawnAhead) {
        // Ahead: the pop-up's own looks, before it has its portrait and line.
        looks = std::make_shared<PopUpLooks>(
            clip, platform::Matrix::product(platform::Matrix(1, 0, 0, 1, x, y),
                                            layer->concatenatedMatrix()));
        looks->prepare();
    }
    auto* portraits = part(holder, {"CharacterHolder", "PortraitHolder"})->asContainer();
    game::PopUpArt::removePlaceholder(portraits);
    auto portrait = game::PopUpArt::make("Radio_Captain");
    portraits->addChild(portrait);
    auto label = std::dynamic_pointer_cast<platform::TextField>(part(holder, {"Speech", "Label"}));
    label->setText("Welcome aboard! Tap the water to swim.\nEvery turn costs one unit of air.");
    part(holder, {"OkButton"})->setVisible(false);
    if (looks) {
        looks->add(*portrait);
        looks->refresh(*label);
        shown.looks = looks->size();
        PopUpLooks* follower = looks.get();
        holder->addEventListener(
            platform::Event::EXIT_FRAME, [follower](platform::Event&) { follower->follow(); },
            looks);
    }
    clip->setX(x);
    clip->setY(y);
    layer->addChild(clip);
    if (looks) {
        looks->follow();
    }

    CountingHooks hooks;
    auto& renderer = platform::render::sharedRenderer();
    platform::render::BackBuffer frame(size.width, size.height);
    long snapshots = 0;
    for (int f = 1; f <= 30; ++f) {
        if (f == 22) {
            holder->gotoAndPlay("out");
        }
        stage->tick();
        renderer.resetStats();
        renderer.renderStage(*stage, frame);
        if (f > 1) {
            // The first frame draws the backdrop; the pop-up is clear until its second.
            snapshots += renderer.stats().snapshotsBuilt + renderer.stats().scaledBuilt;
        }
        const platform::render::PixelView px = frame.pixels();
        std::vector<std::uint32_t> copy(static_cast<std::size_t>(px.width) * px.height);
        for (int row = 0; row < px.height; ++row) {
            std::memcpy(copy.data() + static_cast<std::size_t>(row) * px.width, px.row(row),
                        static_cast<std::size_t>(px.width) * 4);
        }
        shown.frames.push_back(std::move(copy));
    }
    shown.snapshotsAfterFirstFrame = snapshots;
    shown.picturesDrawnWhileShown = hooks.draws;
    stage->dispose();
    return shown;
}

class PopUpLooksAt : public ::testing::TestWithParam<Size> {
public:
    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
    }
};

TEST_P(PopUpLooksAt, TheRadioPopUpDrawnAheadLooksTheSameAndDrawsNothingWhileShown) {
    const Size size = GetParam();
    const Shown plain = showRadioPopUp(size, false);
    const Shown ahead = showRadioPopUp(size, true);
    ASSERT_EQ(plain.frames.size(), ahead.frames.size());
    EXPECT_GT(ahead.looks, 8u) << "the panel, the radio, the portrait, the line, the buttons";
    // A picture faded by the blitter rounds a level or so apart from a snapshot faded by the
    // compositor; a picture out of place by a pixel differs by far more, over thousands.
    for (std::size_t f = 0; f < plain.frames.size(); ++f) {
        std::size_t differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < plain.frames[f].size(); ++i) {
            const std::uint32_t a = plain.frames[f][i], b = ahead.frames[f][i];
            for (int shift = 0; a != b && shift < 32; shift += 8) {
                most =
                    std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            }
            differing += a != b ? 1 : 0;
        }
        EXPECT_LE(most, 4) << "frame " << f + 1;
        const bool atRest = f + 1 >= 13 && f + 1 < 22;
        if (atRest) {
            EXPECT_LE(differing, 8u) << "frame " << f + 1 << ", at rest";
        }
    }
    EXPECT_GT(plain.snapshotsAfterFirstFrame, 4) << "drawn on the frames it shows";
    EXPECT_EQ(ahead.snapshotsAfterFirstFrame, 0);
    EXPECT_EQ(ahead.picturesDrawnWhileShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopUpLooksAt,
                         ::testing::Values(Size{960, 640, 1.0}, Size{1920, 1080, 1.6875},
                                           Size{2560, 1440, 2.25}, Size{3840, 2160, 3.375}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The first lesson card of a dive over the dimmed dive, as the hints open it: its looks are drawn
// while the dive runs, so neither the frame that asks for it nor the frames that show it draw a
// picture or a snapshot more than the dive's own frames do.
struct LessonCard : divetest::DiveHarness {
    platform::render::TreeRenderer& renderer = platform::render::sharedRenderer();
    std::unique_ptr<platform::render::BackBuffer> frame;

    // One tick and its frame; what the renderer and the hooks drew for it.
    long drawnInFrame(CountingHooks& hooks) {
        const long before = hooks.draws;
        ticks(1);
        renderer.resetStats();
        renderer.renderStage(*stage, *frame);
        return renderer.stats().snapshotsBuilt + renderer.stats().scaledBuilt +
               (hooks.draws - before);
    }
};

TEST_F(LessonCard, ItsFirstFramesDrawNothingNew) {
    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        startHub(w, h);
        startDive(game::Game::NO_BOOST, w, h);
        frame = std::make_unique<platform::render::BackBuffer>(w, h);
        CountingHooks hooks;
        // The dive settles; the card's looks are drawn a few a frame meanwhile.
        for (int i = 0; i < 60; ++i) {
            drawnInFrame(hooks);
        }
        const long quiet = drawnInFrame(hooks);
        game().pause();
        hud().showRadioMessage("tutorial_start");
        ASSERT_NE(hud().popUpClip(), nullptr);
        EXPECT_TRUE(hud().isPauseBlockerShown());
        std::vector<long> drawn;
        for (int i = 0; i < 14; ++i) {
            drawn.push_back(drawnInFrame(hooks));
        }
        EXPECT_EQ(drawn, std::vector<long>(14, quiet)) << "the dim and the card drew no more";
        // It is there to see: the panel's colour where the card lies.
        const double k = Main::menuScaler;
        const std::uint32_t at = frame->pixel(
            static_cast<int>(Main::menuOffsetX + (game::HUDManager::RADIO_X + 500) * k),
            static_cast<int>((game::HUDManager::RADIO_Y + hud().popOffsetY() + 120) * k));
        EXPECT_GT((at >> 16) & 0xFF, 0xC0) << std::hex << at;
        stopHub();
    }
}

// The dimming laid tile by tile is the translucent fill it stands for, pixel for pixel, over the
// dive: the fill is drawn in its place on a frame and the two frames compared.
TEST_F(LessonCard, TheDimmingIsTheFillItStandsFor) {
    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{2560, 1440}, std::pair{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        startHub(w, h);
        startDive(game::Game::NO_BOOST, w, h);
        frame = std::make_unique<platform::render::BackBuffer>(w, h);
        ticks(30);
        hud().showPauseBlocker();
        renderer.renderStage(*stage, *frame);
        std::vector<std::uint32_t> tiled;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                tiled.push_back(frame->pixel(x, y));
            }
        }
        const auto& blocker = hud().pauseBlockerLayer();
        blocker->setVisible(false);
        auto fill = platform::make<platform::Shape>();
        fill->graphics().beginFill(game::HUDManager::PAUSE_BLOCKER_COLOUR,
                                   game::HUDManager::PAUSE_BLOCKER_ALPHA);
        fill->graphics().drawRect(game::HUDManager::screenLeft(), 0,
                                  game::HUDManager::screenRight() - game::HUDManager::screenLeft(),
                                  game::HUDManager::screenBottom());
        fill->graphics().endFill();
        hud().layer()->addChildAt(fill, hud().layer()->getChildIndex(blocker));
        renderer.renderStage(*stage, *frame);
        long differing = 0;
        for (int y = 0, i = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x, ++i) {
                differing += frame->pixel(x, y) != tiled[i] ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        // Without either, the dive is brighter everywhere.
        fill->setVisible(false);
        renderer.renderStage(*stage, *frame);
        EXPECT_GT((frame->pixel(w / 3, h / 3) & 0xFF), (tiled[(h / 3) * w + w / 3] & 0xFF));
        stopHub();
    }
}

} // namespace
