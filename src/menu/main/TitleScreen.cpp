// The title: covering any screen with the fader and the start button, the music, the taps.
#include "menu/main/TitleScreen.h"

#include "Main.h"
#include "menu/main/MenuBkManager.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/input/MouseEvent.h"
#include "utils/InventoryManager.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/utils/AudioManager.h"

namespace menu {

using vorn::framework::ScreenEvent;

namespace {
// A look that cannot show anything: a shape whose fills are all fully transparent and which
// draws no line.
bool showsNothing(const platform::DisplayObject& look) {
    const auto* shape = dynamic_cast<const platform::Shape*>(&look);
    if (shape == nullptr) {
        return false;
    }
    for (const platform::GraphicsCommand& command : shape->graphics().commands()) {
        if (const auto* fill = std::get_if<platform::SolidFill>(&command)) {
            if (fill->alpha > 0) {
                return false;
            }
        } else if (const auto* line = std::get_if<platform::LineStyle>(&command)) {
            if (line->hasLine() && line->alpha > 0) {
                return false;
            }
        } else if (std::holds_alternative<platform::GradientFill>(command) ||
                   std::holds_alternative<platform::BitmapFill>(command)) {
            return false;
        }
    }
    return true;
}
} // namespace

TitleScreen::TitleScreen(bool isNesting) : ScalingScreen(DESIGN) {
    (void)isNesting;
    setY(Main::menuOffsetY);
    if (!screenAsset) {
        return;
    }
    // The screen's corners in the design's units: this screen is scaled and offset, its design
    // sits at its origin.
    const double s = scaleX() != 0 ? scaleX() : 1.0;
    const double left = (0 - x()) / s;
    const double top = (0 - y()) / s;
    const double right = (Main::screenWidth - x()) / s;
    const double bottom = (Main::screenHeight - y()) / s;
    for (const auto& cover : {fader(), startGameButton()}) {
        if (!cover) {
            continue;
        }
        cover->setX(left);
        cover->setY(top);
        cover->setWidth(right - left);
        cover->setHeight(bottom - top);
    }
    // The start button is a hit area over the whole screen. Its transparent looks would still
    // be drawn into a screen-sized picture on the title's first frame (a large part of that
    // frame on a big screen) only to show nothing, so they are hidden; the hit area is a look of
    // its own and is never drawn, so taps anywhere still start the game.
    if (auto button = std::dynamic_pointer_cast<platform::SimpleButton>(startGameButton())) {
        for (const auto& look : {button->upState(), button->overState(), button->downState()}) {
            if (look && look != button->hitTestState() && showsNothing(*look)) {
                look->setVisible(false);
            }
        }
    }
    if (auto privacy = privacyButton()) {
        const platform::Rectangle bounds = privacy->getBounds(screenAsset.get());
        privacy->setX(privacy->x() + (right - bounds.right()));
        privacy->setY(privacy->y() + (top - bounds.top()));
    }
    if (auto logo = logoAnim()) {
        // Taps go through the logo to the start button beneath it.
        logo->setMouseEnabled(false);
        logo->setMouseChildren(false);
    }

    if (Main::audio != nullptr) {
        Main::audio->playMusic(TITLE_TUNE);
    }

    addEventListener(
        platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); },
        stageScope);
    if (auto button = startGameButton()) {
        button->addEventListener(
            platform::MouseEvent::CLICK, [this](platform::Event&) { onStartGame(); }, tapScope);
    }
    if (auto privacy = privacyButton()) {
        privacy->addEventListener(
            platform::MouseEvent::CLICK, [this](platform::Event&) { onPrivacy(); }, tapScope);
    }
}

TitleScreen::~TitleScreen() = default;

std::shared_ptr<platform::MovieClip> TitleScreen::logoAnim() const {
    return screenAsset ? screenAsset->getChildByNameAs<platform::MovieClip>("LogoAnim") : nullptr;
}

std::shared_ptr<platform::DisplayObject> TitleScreen::fader() const {
    return screenAsset ? screenAsset->getChildByName("Fader") : nullptr;
}

std::shared_ptr<platform::DisplayObject> TitleScreen::startGameButton() const {
    return screenAsset ? screenAsset->getChildByName("StartGameButton") : nullptr;
}

std::shared_ptr<platform::DisplayObject> TitleScreen::privacyButton() const {
    return screenAsset ? screenAsset->getChildByName("Privacy") : nullptr;
}

void TitleScreen::onAddedToStage() {
    // Once: asking consumes the save's flag.
    removeEventListener(platform::Event::ADDED_TO_STAGE, stageScope);
    if (Main::inventory != nullptr && Main::inventory->isShowNewVersion()) {
        ScreenEvent request(ScreenEvent::BUTTON_CLICKED, NEW_VERSION);
        dispatchEvent(request);
    }
}

void TitleScreen::onStartGame() {
    auto keep = sharedSelf();
    if (auto logo = logoAnim()) {
        logo->gotoAndPlay(OUT_LABEL);
    }
    // The button stays live; the hub hears only the first request, since the move it starts
    // stops relaying this screen's buttons.
    ScreenEvent request(ScreenEvent::BUTTON_CLICKED, START_GAME);
    dispatchEvent(request);
}

void TitleScreen::onPrivacy() {
    ScreenEvent request(ScreenEvent::BUTTON_CLICKED, PRIVACY);
    dispatchEvent(request);
}

void TitleScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    if (Main::menuBackground) {
        Main::menuBackground->stopScrolling();
    }
    stageScope.reset();
    tapScope.reset();
    Screen::dispose();
}

} // namespace menu
