// The HUD: built in a fixed order over the two layers the hub gives it; the air bar, texts
// through snapshots, the pause button, the ripple, the tips and the path preview.
#include "game/hud/HUDManager.h"

#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDCoinAnimEntry.h"
#include "game/hud/HUDPathSegment.h"
#include "game/hud/HUDTools.h"
#include "game/hud/PopOffEntry.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/geom/Matrix.h"
#include "platform/input/MouseEvent.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/FilterDisplayObject.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AudioManager.h"
#include "vorn/utils/Colour.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

// Draws and animates the overlay of a running dive: air, depth and coin readouts, the tap ripple
// with its tips and path preview, flying labels, the white-out and the supply delivery. The
// constructor builds the parts in a fixed order, calls from the dive change their state, and
// update() moves the animations on by one frame. Taps, path segments and finds are kept in world
// pixels and converted again as the camera moves. Results leave as events, and dispose() drops the
// listeners before it empties the lists.
const std::array<std::string, 12> HUDManager::DIVE_EVENTS = {
    DEF_UP,
    ATT_UP,
    AIR_UP,
    KEY_USED,
    HUD_BUTTON_UP,
    RADIO_MESSAGE_DONE,
    HELP_NOTE_DONE,
    REWARD_MESSAGE_DONE,
    COLLECTION_MESSAGE_DONE,
    ALL_COLLECTION_MESSAGE_DONE,
    MESSAGE_BOTTLE_DONE,
    VINYL_DONE,
};

namespace {

// Switches off taps for the object and, through every level of containers, for its descendants.
// Each child is also disabled itself, so armPauseButton() can reopen the HUD clip's children and
// still have just the button respond.
void noInput(platform::DisplayObject& object) {
    object.setMouseEnabled(false);
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&object)) {
        container->setMouseChildren(false);
        for (const auto& child : container->children()) {
            noInput(*child);
        }
    }
}

std::shared_ptr<platform::DisplayObject> childOf(const platform::DisplayObjectContainer* parent,
                                                 const std::string& name) {
    // A null parent gives null, so lookups can be chained through asContainer() and a panel
    // missing from the art ends as a null pointer that the callers test.
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

platform::DisplayObjectContainer* asContainer(const std::shared_ptr<platform::DisplayObject>& o) {
    // dynamic_cast of a null pointer yields null, so a missing object and one that is no container
    // look the same to the caller.
    return dynamic_cast<platform::DisplayObjectContainer*>(o.get());
}

void setText(const std::shared_ptr<platform::DisplayObject>& field, const std::string& text) {
    if (auto* tf = dynamic_cast<platform::TextField*>(field.get())) {
        tf->setText(text);
    }
}

// A label's new text, in the format its art gave it.
void setTextKeepingFormat(const std::shared_ptr<platform::DisplayObject>& field,
                          const std::string& text) {
    if (auto* label = dynamic_cast<platform::TextField*>(field.get())) {
        // The format is read before the text changes and put back afterwards, so the new
        // characters get it as well.
        const auto format = label->getTextFormat();
        label->setText(text);
        label->setTextFormat(format);
    }
}

// A snapshot drawn again from its text, at the text's new size.
void redraw(utils::FilterDisplayObject& snapshot) {
    // The size is settled before the drawing because a new text can be wider than the last, as
    // when 99M becomes 100M.
    snapshot.defineFilterSize();
    snapshot.refresh();
}

// Without a viewport the camera counts as standing at 0, so world and screen pixels are then the
// same.
double cameraX() {
    return Game::viewPort != nullptr ? Game::viewPort->x : 0;
}

double cameraY() {
    return Game::viewPort != nullptr ? Game::viewPort->y : 0;
}

} // namespace

// Undoes the layer's offset and scale; only x has an offset. With menuOffsetX 100 and menuScaler
// 2, the screen point (300, 300) becomes (100, 150). layerToScreen() is the exact reverse and has
// to change together with this.
platform::Point HUDManager::screenToLayer(double x, double y) {
    return {(x - Main::menuOffsetX) / Main::menuScaler, y / Main::menuScaler};
}

// The screen's left edge in layer units, which is negative when the layer is shifted right: an
// offset of 100 at scale 2 gives -50.
double HUDManager::screenLeft() {
    return -Main::menuOffsetX / Main::menuScaler;
}

// The right edge in layer units: a screen 1000 wide with an offset of 100 at scale 2 gives 450, so
// together with screenLeft() the layer spans 500 units.
double HUDManager::screenRight() {
    return (Main::screenWidth - Main::menuOffsetX) / Main::menuScaler;
}

double HUDManager::screenBottom() {
    return Main::screenHeight / Main::menuScaler;
}

HUDManager::HUDManager(std::shared_ptr<platform::DisplayObjectContainer> hudLayer,
                       std::shared_ptr<platform::DisplayObjectContainer> pathLayer)
    : layerRef(std::move(hudLayer)) {
    // The order matters. The clip comes first because the readouts look up their fields in it. The
    // depth and coin snapshots must be in the clip before putHudOnLayer() switches off its input,
    // and armPauseButton() has to follow that to switch the button's input on again. It also
    // converts a position through the layer, so the clip must already be on it.
    makeHudClip();
    showAir();
    showDepth();
    showCoins();
    putHudOnLayer();
    makeTray();
    armTray();
    armPauseButton();
    // The dimming layer, the pop-up queues and the toasts' place beside the tray.
    buildPopUpLayers();
    takePathLayer(std::move(pathLayer));
    makeTapRipple();
    makeTips();
    // The white-out, then the coin labels, the banner and the pop-offs' floor.
    buildWhiteOut();
    setUpCoinLabels();
}

HUDManager::~HUDManager() = default;

// The layer itself takes no taps; the HUD clip at the screen's top left.
void HUDManager::makeHudClip() {
    if (layerRef) {
        layerRef->setMouseEnabled(false);
    }
    hud = platform::assets().createAs<platform::MovieClip>("HUDAsset");
    if (!hud) {
        // An empty clip stands in for missing art, so the steps that follow can use hud without a
        // null test.
        hud = platform::make<platform::MovieClip>();
    }
    hud->setX(screenLeft() + HUD_LEFT_MARGIN);
    hud->setY(HUD_TOP_MARGIN);
}

// The air icon of the upgrade level; the bar full, its shadow at its end, no warning.
void HUDManager::showAir() {
    if (auto icon = hud->getChildByNameAs<platform::MovieClip>("AirIcon")) {
        const std::int32_t level =
            Main::inventory != nullptr ? Main::inventory->airUpgradeLevel() : 0;
        // The frame label is built from the level, so level 3 shows "Air_03"; without an inventory
        // the level counts as 0.
        icon->gotoAndStop("Air_0" + std::to_string(level));
    }
    auto* indicator = asContainer(hud->getChildByName("AirIndicator"));
    bar = childOf(indicator, "Bar");
    shadow = childOf(indicator, "Shadow");
    lowAir = childOf(indicator, "LowAir");
    if (bar && shadow) {
        // The shadow sits 2 units inside the bar's right end: a bar at x 10 and 100 wide puts it
        // at 108. setCurrAir() repeats this sum whenever the bar's width changes.
        shadow->setX(bar->x() + bar->width() - 2);
    }
    if (lowAir) {
        lowAir->setVisible(false);
    }
}

// The depth and the coins are shown through snapshots of their texts.
void HUDManager::showDepth() {
    depthValue = childOf(asContainer(hud->getChildByName("Depth")), "Value");
    setText(depthValue, depthText_);
    filterDepth = addSnapshot(depthValue);
}

void HUDManager::showCoins() {
    coinValue = childOf(asContainer(hud->getChildByName("Coins")), "Value");
    // The number on show is kept apart from the inventory's total because it may lag behind while
    // labels fly; refreshCoins() brings the two together.
    displayCoinValue_ = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
    coinText_ = Main::formatCoinCount(displayCoinValue_);
    setText(coinValue, coinText_);
    filterCoins = addSnapshot(coinValue);
}

std::shared_ptr<utils::FilterDisplayObject>
HUDManager::addSnapshot(const std::shared_ptr<platform::DisplayObject>& text) {
    // A missing text gives a null snapshot, which refreshSnapshot() accepts and ignores, so
    // setDepth() and refreshCoins() need no test of their own.
    if (!text) {
        return nullptr;
    }
    auto snapshot = platform::make<utils::FilterDisplayObject>(text);
    refreshSnapshot(snapshot, text);
    hud->addChild(snapshot);
    return snapshot;
}

void HUDManager::refreshSnapshot(const std::shared_ptr<utils::FilterDisplayObject>& snapshot,
                                 const std::shared_ptr<platform::DisplayObject>& text) {
    if (!snapshot || !text) {
        return;
    }
    // The parent's offset below is added to the place where the snapshot lies after this redraw,
    // so the two belong together, once each and in this order.
    redraw(*snapshot);
    // The text sits inside its panel; the snapshot lies on the HUD clip.
    if (auto* parent = text->parent()) {
        snapshot->setX(snapshot->x() + parent->x());
        snapshot->setY(snapshot->y() + parent->y());
    }
}

// Nothing in the clip takes taps; then it goes on the layer.
void HUDManager::putHudOnLayer() {
    // This runs after the snapshots were added so that it reaches them too. Run after
    // armPauseButton(), it would switch the pause button off again.
    noInput(*hud);
    if (layerRef) {
        layerRef->addChild(hud);
    }
}

// The tray, its bounds' bottom on the screen's bottom.
void HUDManager::makeTray() {
    hudTools =
        platform::make<HUDTools>(platform::assets().createAs<platform::MovieClip>("HUDToolsAsset"));
    if (layerRef) {
        layerRef->addChild(hudTools);
        hudTools->setX(screenLeft());
        const auto bounds = hudTools->getBounds(layerRef.get());
        // The bracket is the distance from the top of the tray's bounds to its origin, since the
        // art may reach above the origin. With the bottom at 600, y 0 and bounds from -20 with
        // height 100, y becomes 600 - 100 + 20 = 520, and the bounds then run from 500 to 600.
        hudTools->setY(screenBottom() - bounds.height + (hudTools->y() - bounds.y));
    }
}

// The tray's boosts and its taps go on to the dive.
void HUDManager::armTray() {
    for (const std::string* type : {&AIR_UP, &ATT_UP, &DEF_UP}) {
        // The lambda needs its own copy of the name: it runs long after this loop variable is
        // gone. The tray's event is sent on under the same name.
        const std::string name = *type;
        hudTools->addEventListener(
            name, [this, name](platform::Event&) { dispatchEvent(name); }, scope);
    }
    hudTools->addEventListener(
        platform::MouseEvent::MOUSE_UP, [this](platform::Event&) { dispatchEvent(HUD_BUTTON_UP); },
        scope);
}

// Only the pause button takes taps; it stands at the screen's right edge.
void HUDManager::armPauseButton() {
    // The clip's children are reopened as a group, but noInput() disabled each of them singly, so
    // the others stay dead to taps until enabled one by one as the button is here.
    hud->setMouseChildren(true);
    pauseButton = hud->getChildByName("PauseButton");
    if (!pauseButton) {
        return;
    }
    pauseButton->setMouseEnabled(true);
    if (auto* c = asContainer(pauseButton)) {
        c->setMouseChildren(true);
    }
    pauseButton->addEventListener(
        platform::MouseEvent::CLICK, [this](platform::Event&) { onPauseClick(); }, scope);
    pauseButton->addEventListener(
        platform::MouseEvent::MOUSE_UP, [this](platform::Event&) { dispatchEvent(HUD_BUTTON_UP); },
        scope);
    // screenRight() is in layer units while the button lies inside the HUD clip, which has a
    // margin of its own. Going through global coordinates turns one into the other; without a
    // layer the value is taken as global already.
    const double right = hud->globalToLocal(layerRef ? layerRef->localToGlobal({screenRight(), 0})
                                                     : platform::Point{screenRight(), 0})
                             .x;
    // The button's x is its left side here, so its width and the margin both come off the right
    // edge.
    pauseButton->setX(right - pauseButton->width() - HUD_RIGHT_MARGIN);
}

// The path layer takes no taps.
void HUDManager::takePathLayer(std::shared_ptr<platform::DisplayObjectContainer> pathLayer) {
    playerPathLayer = std::move(pathLayer);
    if (playerPathLayer) {
        playerPathLayer->setMouseEnabled(false);
        playerPathLayer->setMouseChildren(false);
    }
}

// The ripple at a third of the art scale, stopped until a press.
void HUDManager::makeTapRipple() {
    tapIcon_ = platform::assets().createAs<platform::MovieClip>("HUD_TapRipple");
    if (!tapIcon_) {
        tapIcon_ = platform::make<platform::MovieClip>();
    }
    // The ripple appears under the finger, so it must not take the taps meant for what lies below
    // it.
    noInput(*tapIcon_);
    tapIcon_->setScaleX(Main::bitmapScaler / 3.0);
    tapIcon_->setScaleY(Main::bitmapScaler / 3.0);
    tapIcon_->stop();
    tapIcon_->addEventListener(
        "anim out done", [this](platform::Event&) { onAnimOutDone(); }, scope);
}

void HUDManager::makeTips() {
    toolTipAttack = makeTip("TapHelpAttack");
    toolTipAttackBlocked = makeTip("TapHelpAttackFade");
    toolTipOpen = makeTip("TapHelpOpen");
    toolTipBash = makeTip("TapHelpBash");
    toolTipUseKey = makeTip("TapHelpUseKey");
}

std::shared_ptr<platform::MovieClip> HUDManager::makeTip(const std::string& name) const {
    auto clip = platform::assets().createAs<platform::MovieClip>(name);
    if (!clip) {
        clip = platform::make<platform::MovieClip>();
    }
    clip->stop();
    noInput(*clip);
    // The tips are scaled against a bitmap scale of 4, the ripple against 3: at a bitmap scale of
    // 2 the tips show at 0.5 and the ripple at about 0.67.
    clip->setScaleX(Main::bitmapScaler / 4.0);
    clip->setScaleY(Main::bitmapScaler / 4.0);
    return clip;
}

void HUDManager::setCurrAir(std::int32_t value) {
    // The value is stored as given. decAir() and incAir() clamp before they call this; a direct
    // caller has to keep it between 0 and maxAir_ itself, or the bar is stretched past its full
    // length or turned negative.
    currAir_ = value;
    if (bar) {
        // The cast keeps the division from being done in integers, which would give 0 for any
        // partly filled bar. A maximum of 0 shows an empty bar instead of dividing by it.
        bar->setScaleX(maxAir_ != 0 ? static_cast<double>(currAir_) / maxAir_ : 0);
        if (shadow) {
            shadow->setX(bar->x() + bar->width() - 2);
        }
    }
    // Low means above zero and under a tenth: with a maximum of 50 the warning shows from 4 down
    // to 1, not at 5, and goes out again at 0.
    const bool isLow = currAir_ > 0 && currAir_ < maxAir_ * 0.1;
    if (lowAir) {
        // The warning's own visibility serves as the memory of the last state, so the sound plays
        // once on crossing the limit and not at every further loss of air. It can sound again
        // after the air has risen out of the low range.
        if (isLow && !lowAir->visible()) {
            lowAir->setVisible(true);
            if (Main::audio != nullptr) {
                Main::audio->play(LOW_AIR_SOUND);
            }
        } else if (!isLow) {
            lowAir->setVisible(false);
        }
    }
}

void HUDManager::decAir(std::int32_t amount) {
    // The inner max keeps the upper bound from dropping below 0, since std::clamp requires its
    // bounds in order. Losing 8 with 5 left gives 0.
    setCurrAir(std::clamp(currAir_ - amount, 0, std::max(0, maxAir_)));
}

void HUDManager::incAir(std::int32_t amount) {
    setCurrAir(std::clamp(currAir_ + amount, 0, std::max(0, maxAir_)));
}

void HUDManager::setDepth(std::int32_t value) {
    // The text field changes first and the snapshot is drawn from it afterwards; the other way
    // round the screen would show the previous depth.
    depthText_ = std::to_string(value) + "M";
    setText(depthValue, depthText_);
    refreshSnapshot(filterDepth, depthValue);
}

double HUDManager::alpha() const {
    return hud ? hud->alpha() : 1;
}

void HUDManager::setAlpha(double value) {
    if (hud) {
        hud->setAlpha(value);
    }
    if (hudTools) {
        hudTools->setAlpha(value);
    }
}

void HUDManager::setVisible(bool value) {
    // The flag does more than mirror the two clips: showTap(), showTip() and showPlayerPath()
    // return at once while it is false.
    isVisible = value;
    if (hud) {
        hud->setVisible(value);
    }
    if (hudTools) {
        hudTools->setVisible(value);
    }
}

void HUDManager::freeze() {
    setFrozen(true);
}

void HUDManager::unfreeze() {
    setFrozen(false);
}

void HUDManager::setFrozen(bool frozen) {
    // Freezing does not nest: a second freeze() changes nothing, and one unfreeze() ends it
    // however many calls came before.
    if (isFrozen_ == frozen) {
        return;
    }
    if (auto button = std::dynamic_pointer_cast<platform::SimpleButton>(pauseButton)) {
        button->setEnabled(!frozen);
    }
    if (pauseButton) {
        pauseButton->setMouseEnabled(!frozen);
    }
    if (hudTools) {
        if (frozen) {
            hudTools->freeze();
        } else {
            hudTools->unfreeze();
        }
    }
    isFrozen_ = frozen;
}

void HUDManager::onPauseClick() {
    // The button is disabled while frozen, and the flag is tested here as well. A completed dive
    // can no longer be paused, even with the HUD not frozen.
    if (isFrozen_ || (Main::gameModule != nullptr && Main::gameModule->isDiveComplete())) {
        return;
    }
    dispatchEvent(PAUSE_CLICKED);
}

void HUDManager::keyUsed() {
    if (hudTools) {
        hudTools->keyUsed();
    }
    dispatchEvent(KEY_USED);
}

void HUDManager::refreshKey() {
    if (hudTools) {
        hudTools->refreshKey();
    }
}

void HUDManager::refreshAir() {
    if (hudTools) {
        hudTools->refreshAir();
    }
}

void HUDManager::refreshAtt() {
    if (hudTools) {
        hudTools->refreshAtt();
    }
}

void HUDManager::refreshDef() {
    if (hudTools) {
        hudTools->refreshDef();
    }
}

void HUDManager::setAttBuffProgress(std::int32_t value) {
    if (hudTools) {
        hudTools->setAttBuffProgress(value);
    }
}

void HUDManager::setDefBuffProgress(std::int32_t value) {
    if (hudTools) {
        hudTools->setDefBuffProgress(value);
    }
}

platform::Point HUDManager::keyPopPos() const {
    return hudTools ? hudTools->keyPopPos() : platform::Point{};
}

void HUDManager::update() {
    ++updates;
    // 1. The white-out's fade. 2. The supply delivery.
    updateWhiteOut();
    updateSupplyDelivery();
    // 3. The ripple's glide.
    if (isSnapping) {
        // The icon is placed from the stored world point, so it also follows the camera after the
        // release, whether or not there is a tile to glide to.
        tapIcon_->setX(tapWorldX - cameraX());
        tapIcon_->setY(tapWorldY - cameraY());
        if (hasTapNode) {
            // Each frame covers a fixed share of the distance left, so the glide is quick at first
            // and slows near the tile's centre. With a share of a quarter, 40 pixels would shrink
            // to 30 and then to 22.5.
            tapWorldX += (tapNodeX - tapWorldX) * TAP_ICON_VELOCITY_FACTOR;
            tapWorldY += (tapNodeY - tapWorldY) * TAP_ICON_VELOCITY_FACTOR;
        }
    }
    // 4. The segments follow the camera; the fade.
    for (auto it = pathNodes.rbegin(); it != pathNodes.rend(); ++it) {
        (*it)->renderObj->setX((*it)->worldX - cameraX());
        (*it)->renderObj->setY((*it)->worldY - cameraY());
        if (isPathFading_) {
            (*it)->renderObj->setAlpha(pathFadeProgress_);
        }
    }
    if (isPathFading_) {
        // The alpha was applied in the loop above before this step lowers it, so the first frame
        // after a release still shows the path in full. Clearing the path waits until that loop is
        // over, because it empties the list being walked.
        pathFadeProgress_ -= PATH_FADE_RATE;
        if (pathFadeProgress_ <= 0) {
            isPathFading_ = false;
            clearPlayerPath();
        }
    }
    // 5. Pop-offs, 6. float-offs, 7. coin labels.
    updatePopOffs();
    updateFloatOffs();
    updateCoinLabels();
}

void HUDManager::showTap(double x, double y) {
    if (!isVisible) {
        return;
    }
    // The arguments are screen pixels; adding the camera turns them into the world point that
    // update() later follows. A tap at x 300 with the camera at 1000 is kept as 1300.
    tapWorldX = x + cameraX();
    tapWorldY = y + cameraY();
    tapIcon_->setX(x);
    tapIcon_->setY(y);
    tapIcon_->gotoAndPlay("in");
    // A new tap can come while the ripple of the last one is still playing out on the layer, so it
    // is added only if it is not there.
    if (playerPathLayer && !playerPathLayer->contains(tapIcon_)) {
        playerPathLayer->addChild(tapIcon_);
    }
    isShowIcon = true;
    // While the finger is down the ripple stays where showTap() and updateTapPos() put it;
    // releaseTap() decides whether update() takes over.
    isSnapping = false;
}

void HUDManager::updateTapPos(double x, double y) {
    tapWorldX = x + cameraX();
    tapWorldY = y + cameraY();
    tapIcon_->setX(x);
    tapIcon_->setY(y);
    // A tip on show moves along with the finger, at the same scaled offset that showTip() uses.
    if (currToolTip) {
        currToolTip->setX(x + TOOL_TIP_X * Main::bitmapScaler);
        currToolTip->setY(y + TOOL_TIP_Y * Main::bitmapScaler);
    }
}

void HUDManager::releaseTap(bool isSnap) {
    isSnapping = isSnap;
    tapIcon_->gotoAndPlay("out");
    // The path starts to fade on release, whether or not the ripple snaps. A second release during
    // the fade does not set it back to full, and an empty path starts none.
    if (!isPathFading_ && !pathNodes.empty()) {
        isPathFading_ = true;
        pathFadeProgress_ = 1;
    }
}

void HUDManager::hideTap() {
    tapIcon_->gotoAndPlay("out");
}

void HUDManager::onAnimOutDone() {
    if (!isVisible) {
        return;
    }
    // The "out" animation started by releaseTap() or hideTap() ends here. The ripple stays on the
    // layer until then, so it is seen playing out.
    if (playerPathLayer && playerPathLayer->contains(tapIcon_)) {
        playerPathLayer->removeChild(tapIcon_);
    }
    isShowIcon = false;
}

std::string HUDManager::tip() const {
    if (!currToolTip) {
        return {};
    }
    // The kind is told by comparing clips, not by a stored name. showTip() chooses among five of
    // them, so after four failed comparisons the use-key tip is the one left.
    if (currToolTip == toolTipAttack) {
        return TIP_TYPE_ATTACK;
    }
    if (currToolTip == toolTipAttackBlocked) {
        return TIP_TYPE_ATTACK_BLOCKED;
    }
    if (currToolTip == toolTipOpen) {
        return TIP_TYPE_OPEN;
    }
    if (currToolTip == toolTipBash) {
        return TIP_TYPE_BASH;
    }
    return TIP_TYPE_USEKEY;
}

void HUDManager::showTip(const std::string& type) {
    if (!isVisible) {
        return;
    }
    std::shared_ptr<platform::MovieClip> chosen;
    if (type == TIP_TYPE_ATTACK) {
        chosen = toolTipAttack;
    } else if (type == TIP_TYPE_ATTACK_BLOCKED) {
        chosen = toolTipAttackBlocked;
    } else if (type == TIP_TYPE_OPEN) {
        chosen = toolTipOpen;
    } else if (type == TIP_TYPE_BASH) {
        chosen = toolTipBash;
    } else if (type == TIP_TYPE_USEKEY) {
        chosen = toolTipUseKey;
    } else {
        platform::trace("Unknown tip type");
        return;
    }
    // Asking for the tip already on show must not restart its entrance, since callers may repeat
    // the request while the finger rests on the same target.
    if (chosen == currToolTip) {
        return;
    }
    // The old tip is taken down first, because hideTip() works on currToolTip and could no longer
    // reach it once the new clip is stored there.
    hideTip();
    currToolTip = chosen;
    currToolTip->setX(tapIcon_->x() + TOOL_TIP_X * Main::bitmapScaler);
    currToolTip->setY(tapIcon_->y() + TOOL_TIP_Y * Main::bitmapScaler);
    if (playerPathLayer) {
        playerPathLayer->addChild(currToolTip);
    }
    currToolTip->gotoAndPlay("In");
}

void HUDManager::hideTip() {
    if (!currToolTip) {
        return;
    }
    if (playerPathLayer && playerPathLayer->contains(currToolTip)) {
        playerPathLayer->removeChild(currToolTip);
    }
    currToolTip->stop();
    currToolTip.reset();
}

void HUDManager::showPlayerPath(const std::vector<TileNode*>& path) {
    ++pathShowCount;
    // The first tile is the path's start and gets no segment, so at least two tiles are needed to
    // draw anything.
    if (!isVisible || path.size() < 2) {
        return;
    }
    const TileNode* last = path.back();
    // The centre of the last tile becomes the goal of the ripple's glide in update(). A tile at x
    // 128 with a width of 64 gives 160.
    hasTapNode = true;
    tapNodeX = last->pos.x + Main::tileWidth / 2.0;
    tapNodeY = last->pos.y + Main::tileHeight / 2.0;
    clearPlayerPath();
    // A new path is shown whole: a fade still running from the last release ends here.
    isPathFading_ = false;
    pathFadeProgress_ = 1;
    // Names the side of `from` on which `to` lies, with y growing downwards. The vertical tests
    // come last and overwrite the horizontal ones, and two tiles at the same place give an empty
    // string.
    const auto side = [](const TileNode* from, const TileNode* to) {
        std::string s;
        if (to->pos.x > from->pos.x) {
            s = "R";
        }
        if (to->pos.x < from->pos.x) {
            s = "L";
        }
        if (to->pos.y > from->pos.y) {
            s = "D";
        }
        if (to->pos.y < from->pos.y) {
            s = "U";
        }
        return s;
    };
    std::string previous;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const TileNode* tile = path[i];
        // The key joins the side the path comes from with the side it leaves by. For tiles going
        // one to the right and then one down, the middle tile has its predecessor to the left and
        // its successor below, so "LD" and CORNER_SW; the last has its predecessor above, so
        // "U_END" and END_N.
        const std::string key =
            side(tile, path[i - 1]) + (i + 1 < path.size() ? side(tile, path[i + 1]) : "_END");
        std::string type;
        if (key == "LR" || key == "RL") {
            type = HUDPathSegment::HORIZ_LINE;
        } else if (key == "UD" || key == "DU") {
            type = HUDPathSegment::VERT_LINE;
        } else if (key == "LD" || key == "DL") {
            type = HUDPathSegment::CORNER_SW;
        } else if (key == "LU" || key == "UL") {
            type = HUDPathSegment::CORNER_WN;
        } else if (key == "RD" || key == "DR") {
            type = HUDPathSegment::CORNER_ES;
        } else if (key == "RU" || key == "UR") {
            type = HUDPathSegment::CORNER_NE;
        } else if (key == "U_END") {
            type = HUDPathSegment::END_N;
        } else if (key == "L_END") {
            type = HUDPathSegment::END_W;
        } else if (key == "D_END") {
            type = HUDPathSegment::END_S;
        } else if (key == "R_END") {
            type = HUDPathSegment::END_E;
        } else {
            platform::trace("Segment type not matched:", key);
        }
        // An unmatched key repeats the piece before it. That name may already carry the break
        // suffix, so the suffix is added just to a type found for this tile and cannot be doubled.
        if (type.empty()) {
            type = previous;
        } else if (tile->isSolid) {
            type += HUDPathSegment::BREAK_SUFFIX;
        }
        previous = type;
        auto segment = std::make_unique<HUDPathSegment>(tile->pos.x, tile->pos.y, type);
        // The segment is placed at once instead of waiting for the next update(), which would
        // leave it at its unplaced position until then.
        segment->renderObj->setX(segment->worldX - cameraX());
        segment->renderObj->setY(segment->worldY - cameraY());
        if (playerPathLayer) {
            playerPathLayer->addChild(segment->renderObj);
        }
        pathNodes.push_back(std::move(segment));
    }
}

void HUDManager::clearPlayerPath() {
    while (!pathNodes.empty()) {
        if (playerPathLayer) {
            // The picture leaves the layer before its entry is dropped, since the layer holds on
            // to its children independently of this list.
            playerPathLayer->removeChild(pathNodes.back()->renderObj);
        }
        pathNodes.pop_back();
    }
}

void HUDManager::dispose() {
    // Listeners go first, so nothing sent while the parts below are taken down reaches the dive or
    // comes back into this object.
    removeAllEventListeners();
    scope.reset();
    disposePopUps();
    clearPlayerPath();
    if (hudTools) {
        hudTools->dispose();
    }
    // What is still in flight goes with the layers; nothing of it moves again.
    for (auto& entry : coinList) {
        entry->dispose();
    }
    coinList.clear();
    popOffList.clear();
    floatOffList.clear();
    removeSupplyPicture();
    // Phase 0 has to go with the removed picture: in the other two phases updateSupplyDelivery()
    // uses it without a null test.
    supplyFadePhase = 0;
    supplyQueue.clear();
    whiteOutPhase = 0;
}

// --- coin labels, the collectable banner, pop-offs ----------------------------------------------

namespace {

double distanceBetween(double x0, double y0, double x1, double y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

// Takes a display object off whatever holds it.
void detach(const std::shared_ptr<platform::DisplayObject>& object) {
    if (object && object->parent() != nullptr) {
        object->parent()->removeChild(object.get());
    }
}

// The list's element at `i` goes; the last one takes its place.
template <class T> void removeAt(std::vector<T>& list, std::size_t i) {
    // The test avoids moving the last element onto itself. The loops that call this run from the
    // back, so the element dropped into slot i has already been handled in the same pass; a
    // forward loop would skip it.
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
    }
    list.pop_back();
}

} // namespace

platform::Point HUDManager::screenPointOf(double worldX, double worldY) const {
    // World to screen by taking off the camera, then screen to layer. World x 1300 with the camera
    // at 1000 is screen 300, which is 100 in a layer offset by 100 at scale 2.
    return screenToLayer(worldX - cameraX(), worldY - cameraY());
}

void HUDManager::setUpCoinLabels() {
    // The label template is never shown: each label gets a picture drawn from it.
    coinTemplate = platform::assets().createAs<platform::MovieClip>(COIN_TEMPLATE_ART);
    if (coinTemplate) {
        auto holder = coinTemplate->getChildByName("LabelHolder");
        coinTemplateLabel = childOf(asContainer(holder), "Label");
        if (holder) {
            coinTemplateFilter = platform::make<utils::FilterDisplayObject>(holder);
            coinTemplate->addChild(coinTemplateFilter);
        }
    }
    if (hud) {
        if (auto destination = hud->getChildByName("CoinDestination")) {
            // The destination is given inside the HUD clip while the labels fly on the layer, so
            // the clip's own position is added.
            coinCollectPos = {hud->x() + destination->x(), hud->y() + destination->y()};
        }
        banner = hud->getChildByNameAs<platform::MovieClip>("CollectableIndicator");
    }
    if (banner) {
        auto* holder = asContainer(banner->getChildByName("CollectableNameHolder"));
        bannerName = childOf(holder, "CollectableName");
        bannerLabel = childOf(asContainer(bannerName), "Label");
        if (holder != nullptr && bannerName) {
            filterCollectionName = platform::make<utils::FilterDisplayObject>(bannerName);
            holder->addChild(filterCollectionName);
        }
        banner->addEventListener(
            HUDCoinAnimEntry::ANIM_DONE, [this](platform::Event&) { onCollectNameDone(); }, scope);
    }
    // This is the screen's bottom edge in layer units; updatePopOffs() adds the object's height to
    // it, so a piece goes once it is wholly out of sight.
    popMaxY = static_cast<std::int32_t>(screenBottom());
}

void HUDManager::triggerCollectAnim(std::int32_t x, std::int32_t y, std::int32_t coinCount,
                                    const std::optional<std::string>& collectionName) {
    // 1. The template reads the amount.
    setTextKeepingFormat(coinTemplateLabel, Main::formatCoinCount(coinCount));
    if (coinTemplateFilter) {
        redraw(*coinTemplateFilter);
    }
    // 2. The label's clip shows one picture of the template. It is drawn at the screen's scale
    // and shown at the layer's, so it stays sharp on large screens.
    auto clip = platform::assets().createAs<platform::MovieClip>(COIN_ANIM_ART);
    if (!clip) {
        clip = platform::make<platform::MovieClip>();
    }
    noInput(*clip);
    if (coinTemplate) {
        // The art may reach left of or above its origin, and drawing starts at the bitmap's
        // corner. The matrix therefore shifts by the bounds first and scales second, while the
        // image is later shrunk by 1 / s and put back at the bounds' corner. Bounds 40.2 wide at s
        // = 2 need 80.4 pixels, rounded up to 81 so that the edge is not cut.
        const auto bounds = coinTemplate->getBounds(coinTemplate.get());
        const double s = Main::menuScaler > 0 ? Main::menuScaler : 1;
        auto picture = std::make_shared<platform::BitmapData>(
            std::ceil(bounds.width * s), std::ceil(bounds.height * s), true, 0);
        platform::Matrix m;
        m.translate(-bounds.x, -bounds.y);
        m.scale(s, s);
        picture->draw(*coinTemplate, &m, nullptr, true);
        auto image = platform::make<platform::Bitmap>(picture, platform::PixelSnapping::Auto, true);
        image->setScaleX(1 / s);
        image->setScaleY(1 / s);
        image->setX(bounds.x);
        image->setY(bounds.y);
        auto holder = clip->getChildByNameAs<platform::DisplayObjectContainer>("Holder");
        if (holder) {
            holder->removeChildren();
            holder->addChild(image);
        } else {
            clip->addChild(image);
        }
    }
    // 3. Labels that came just before make this one wait its turn.
    bool isWaiting = false;
    std::int32_t longestWait = 0;
    for (const auto& entry : coinList) {
        // lifeTimer starts counting when a label heads for the counter, so waiting, drifting and
        // just-departed labels all hold a new one back. The new wait is the longest one left plus
        // one delay: three finds in the same frame wait 0, one and two delays.
        if (entry->state == HUDCoinAnimEntry::STAND_BY || entry->lifeTimer < COIN_DELAY_TICKS) {
            isWaiting = true;
            longestWait = std::max(longestWait, entry->standbyTimer);
        }
    }
    const std::int32_t wait = isWaiting ? longestWait + COIN_DELAY_TICKS : 0;
    double startDistance = 0;
    if (isWaiting) {
        // A waiting label stays stopped and hidden, with a start distance of 0 that the entry
        // turns into 1. The true distance is measured when its turn comes, because the camera may
        // have moved by then.
        clip->stop();
        clip->setVisible(false);
    } else {
        // The clip must be placed before the entry is made, because the entry's constructor copies
        // the clip's x and y as its base position.
        const auto p = screenPointOf(x, y);
        clip->setX(p.x);
        clip->setY(p.y);
        startDistance = distanceBetween(p.x, p.y, coinCollectPos.x, coinCollectPos.y);
    }
    // 4. Under everything else on the layer.
    if (layerRef) {
        layerRef->addChildAt(clip, 0);
    }
    // 5. On its way.
    coinList.push_back(
        std::make_unique<HUDCoinAnimEntry>(x, y, clip, startDistance, wait, coinCount));
    // 6. The banner.
    if (collectionName && !collectionName->empty()) {
        // One name is shown at a time. Further names queue here and onCollectNameDone() takes them
        // in the order they were found.
        if (isCollectNameAnim) {
            collectNameList.push_back(*collectionName);
        } else {
            showCollectName(*collectionName);
        }
    }
}

void HUDManager::refreshCoins(std::int32_t increment) {
    const std::int32_t total = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
    // Showing 90 of 100, a landing worth 5 gives 95; showing 100 already, it stays at 100. The sum
    // is made in 64 bits so that it cannot overflow before the limit applies. An increment of 0 or
    // less jumps straight to the total.
    if (increment > 0) {
        // A landing catches the count up, but a count already set to the total (a coin reward
        // while labels fly) must not run past it.
        displayCoinValue_ = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t(displayCoinValue_) + increment, total));
    } else {
        displayCoinValue_ = total;
    }
    coinText_ = Main::formatCoinCount(displayCoinValue_);
    setText(coinValue, coinText_);
    refreshSnapshot(filterCoins, coinValue);
}

std::string HUDManager::collectableName() const {
    if (auto* label = dynamic_cast<platform::TextField*>(bannerLabel.get())) {
        return label->text();
    }
    return {};
}

void HUDManager::showCollectName(const std::string& name) {
    // Without the banner the flag stays false, so later names are not queued behind an animation
    // that cannot end.
    if (!banner) {
        return;
    }
    isCollectNameAnim = true;
    setTextKeepingFormat(bannerLabel, name);
    if (filterCollectionName) {
        redraw(*filterCollectionName);
    }
    banner->gotoAndPlay(2);
}

void HUDManager::onCollectNameDone() {
    // The flag is lowered first and showCollectName() raises it again for the next name, so with
    // an empty queue the next find shows its name at once.
    isCollectNameAnim = false;
    if (!collectNameList.empty()) {
        const std::string next = std::move(collectNameList.front());
        collectNameList.pop_front();
        showCollectName(next);
    }
}

void HUDManager::triggerPopOffAnim(std::shared_ptr<platform::DisplayObject> obj, double x,
                                   double y) {
    if (!obj) {
        return;
    }
    const double s = Main::bitmapScaler / 3.0;
    launch(obj, x, y);
    const double r = platform::random().cosmeticUniform();
    // Spreads the roll evenly to both sides: 0 gives -MAX_POP_VEL_X, 0.5 gives 0 and values near 1
    // approach +MAX_POP_VEL_X, each times s.
    const double vx = (r * MAX_POP_VEL_X * 2 - MAX_POP_VEL_X) * s;
    popOffList.push_back(std::make_unique<PopOffEntry>(obj, x, y, vx, -INITIAL_POP_VEL_Y * s));
}

void HUDManager::triggerFloatOffAnim(std::shared_ptr<platform::DisplayObject> obj, double x,
                                     double y) {
    if (!obj) {
        return;
    }
    const double s = Main::bitmapScaler / 3.0;
    launch(obj, x, y);
    floatOffList.push_back(
        std::make_unique<PopOffEntry>(obj, x, y, -FLOAT_VEL_X * s, -FLOAT_VEL_Y * s));
}

void HUDManager::launch(const std::shared_ptr<platform::DisplayObject>& obj, double x, double y) {
    // The layer enlarges its children by menuScaler, and this cancels it, so the object appears at
    // its own pixel size: at a scale of 2 it is set to 0.5. updatePopOffs() and updateFloatOffs()
    // later change just the position.
    obj->setScaleX(1 / Main::menuScaler);
    obj->setScaleY(1 / Main::menuScaler);
    const auto p = screenPointOf(x, y);
    obj->setX(p.x);
    obj->setY(p.y);
    if (layerRef) {
        layerRef->addChildAt(obj, 0);
    }
}

void HUDManager::updatePopOffs() {
    const double s = Main::bitmapScaler / 3.0;
    // Backwards because removeAt() fills the gap with the last element, which has then already
    // moved this frame.
    for (std::size_t i = popOffList.size(); i-- > 0;) {
        PopOffEntry& e = *popOffList[i];
        e.worldX += e.xVel;
        e.worldY += e.yVel;
        // The speed grows after the step, so the first frame still moves at the full launch speed;
        // the upward start then slows, turns and becomes a fall.
        e.yVel += FALL_RATE * s;
        const auto p = screenPointOf(e.worldX, e.worldY);
        e.renderObj->setX(p.x);
        e.renderObj->setY(p.y);
        if (e.renderObj->y() > popMaxY + e.renderObj->height()) {
            detach(e.renderObj);
            removeAt(popOffList, i);
        }
    }
}

void HUDManager::updateFloatOffs() {
    for (std::size_t i = floatOffList.size(); i-- > 0;) {
        PopOffEntry& e = *floatOffList[i];
        e.worldX += e.xVel;
        e.worldY += e.yVel;
        const auto p = screenPointOf(e.worldX, e.worldY);
        // The bob depends on the label's x, read as degrees, and not on time: at x 90 it is 1, at
        // 270 it is -1. It is added just to the drawn y, so the world point keeps a straight
        // course.
        const double bob = std::sin(std::fmod(p.x, 360.0) * std::numbers::pi / 180.0);
        e.renderObj->setX(p.x);
        e.renderObj->setY(p.y + bob * FLOAT_BOB_SCALER);
        // The object must have left by the top with its whole height, and the test reads the drawn
        // position, bob included.
        if (e.renderObj->y() < -e.renderObj->height()) {
            detach(e.renderObj);
            removeAt(floatOffList, i);
        }
    }
}

void HUDManager::updateCoinLabels() {
    // A label over its find's screen point.
    const auto atFind = [this](HUDCoinAnimEntry& e) {
        const auto p = screenPointOf(e.worldX, e.worldY);
        e.renderObj->setX(p.x);
        e.renderObj->setY(p.y);
        e.baseX = p.x;
        e.baseY = p.y;
        return p;
    };
    // Each label passes through waiting, drifting and heading. The clip's own event, handled in
    // HUDCoinAnimEntry, makes the switch from drifting to heading, so no branch here does it.
    for (std::size_t i = coinList.size(); i-- > 0;) {
        HUDCoinAnimEntry& e = *coinList[i];
        platform::MovieClip& clip = *e.renderObj;
        if (e.state == HUDCoinAnimEntry::STAND_BY) {
            if (--e.standbyTimer <= 0) {
                const auto p = atFind(e);
                // The distance is taken from where the find appears now, after any camera movement
                // during the wait. It also resets prevDistance to twice that, so the first step
                // towards the counter is not taken for a landing.
                e.setStartDistance(distanceBetween(p.x, p.y, coinCollectPos.x, coinCollectPos.y));
                e.state = HUDCoinAnimEntry::DRIFT_UP;
                clip.setVisible(true);
                clip.gotoAndPlay(1);
            }
        } else if (e.state == HUDCoinAnimEntry::DRIFT_UP) {
            // It stays with the find while the camera moves.
            atFind(e);
        } else {
            ++e.lifeTimer;
            // From here on the base position is in layer units and no longer follows the find, so
            // camera movement does not disturb the flight.
            e.baseX += e.velocityX;
            e.baseY += e.velocityY;
            const double dx = coinCollectPos.x - e.baseX;
            const double dy = coinCollectPos.y - e.baseY;
            const double dist = std::hypot(dx, dy);
            // A growing distance means that the label has gone past its nearest point. Testing for
            // that, and not for a hit on the exact spot, works at any speed.
            if (dist > e.prevDistance) {
                // Past the counter: it lands.
                const std::int32_t coins = e.coinValue;
                // The coin value was copied out beforehand because removeAt() destroys the entry.
                // detach() needs the clip that dispose() lets go of, so it comes first, and
                // neither `e` nor `clip` may be used after the removal.
                detach(e.renderObj);
                e.dispose();
                removeAt(coinList, i);
                // While other labels still fly, this one adds just its own coins. When the last
                // lands no amount is passed, so the count can settle on the inventory's total.
                if (!coinList.empty()) {
                    refreshCoins(coins);
                } else {
                    refreshCoins();
                }
                continue;
            }
            e.prevDistance = dist;
            // At distance 0 there is no direction to steer in and the division would fail, so the
            // velocity is left alone.
            if (dist > 0) {
                e.velocityX += dx / dist * ACCELERATION_RATE;
                e.velocityY += dy / dist * ACCELERATION_RATE;
            }
            const double m = std::abs(dx) + std::abs(dy);
            const double sx = m > 0 ? dx / m : 0;
            const double sy = m > 0 ? dy / m : 0;
            // The share of the way still to go drives the fade and the shrinking: with 50 of 200
            // left the alpha is 0.25 and the scale 0.625, and at the counter they reach 0 and 0.5.
            const double ratio = dist / e.initialDist;
            clip.setAlpha(ratio);
            clip.setScaleX(ratio * 0.5 + 0.5);
            clip.setScaleY(ratio * 0.5 + 0.5);
            // Folding the value at 1 makes the wiggle swell and die away: for a start distance of
            // 200 the weight is 0 at 200, 1 at 100 and 0.5 at 50, so the label leaves and arrives
            // without a sideways jump.
            double w = dist / (e.initialDist / 2);
            if (w > 1) {
                w = 2 - w;
            }
            const double wiggle = std::sin(e.lifeTimer * WIGGLE_RATE) * MAX_WIGGLE * w;
            // The offset (sy, -sx) stands at right angles to the course (sx, sy), so the wiggle
            // swings across the flight. It is added to the drawn place and kept out of baseX and
            // baseY, which would otherwise drift.
            clip.setX(e.baseX + wiggle * sy);
            clip.setY(e.baseY - wiggle * sx);
        }
    }
}

// --- the white-out and the emergency supply delivery -------------------------------------------

platform::Point HUDManager::layerToScreen(double x, double y) {
    return {x * Main::menuScaler + Main::menuOffsetX, y * Main::menuScaler};
}

void HUDManager::buildWhiteOut() {
    whiteOut = platform::make<platform::Sprite>();
    auto& g = whiteOut->graphics();
    g.beginFill(0xFFFFFF, 1);
    // The rectangle is in layer units, so it starts at screenLeft(), not at 0; otherwise a strip
    // beside a shifted layer would stay uncovered.
    g.drawRect(screenLeft(), 0, screenRight() - screenLeft(), screenBottom());
    g.endFill();
}

void HUDManager::triggerWhiteOut() {
    // Full alpha is set again on each trigger, so one that comes during a fade starts over from
    // solid white. Phase -1 stands for fading and 0 for idle.
    whiteOut->setAlpha(1);
    if (layerRef) {
        layerRef->addChild(whiteOut);
    }
    // The phase is set before the event goes out, so a listener that acts on the HUD finds the
    // fade already under way.
    whiteOutPhase = -1;
    dispatchEvent(WHITE_OUT_SOLID);
}

void HUDManager::updateWhiteOut() {
    if (whiteOutPhase >= 0) {
        return;
    }
    whiteOut->setAlpha(whiteOut->alpha() - WHITE_OUT_FADE_RATE);
    if (whiteOut->alpha() <= 0) {
        whiteOutPhase = 0;
        detach(whiteOut);
    }
}

namespace {

// A picture of the library's art that the HUD may tint and free: a copy of a bitmap's pixels, or
// the art drawn once. Missing art gives a card of the kind's colour, so a delivery still plays out.
std::shared_ptr<platform::BitmapData> supplyPictureOf(const std::string& name,
                                                      std::uint32_t placeholder) {
    if (platform::assets().has(name)) {
        auto object = platform::assets().create(name);
        if (auto* bitmap = dynamic_cast<platform::Bitmap*>(object.get());
            bitmap != nullptr && bitmap->bitmapData()) {
            // The clone matters because removeSupplyPicture() disposes the pixels; doing that to
            // the library's own bitmap would spoil it for later users.
            return bitmap->bitmapData()->clone();
        }
        if (object) {
            const auto bounds = object->getBounds(object.get());
            // Art less than one unit wide or high gives no usable picture and falls through to the
            // coloured card.
            if (bounds.width >= 1 && bounds.height >= 1) {
                auto picture = std::make_shared<platform::BitmapData>(
                    std::ceil(bounds.width), std::ceil(bounds.height), true, 0);
                platform::Matrix m;
                m.translate(-bounds.x, -bounds.y);
                picture->draw(*object, &m, nullptr, true);
                return picture;
            }
        }
    }
    platform::trace("Supply picture not found:", name);
    // The OR adds full opacity to a plain colour: 0x2EC4B6 becomes 0xFF2EC4B6. Without it the card
    // would be fully transparent.
    return std::make_shared<platform::BitmapData>(96, 96, true, 0xFF000000 | placeholder);
}

} // namespace

void HUDManager::triggerEmergencySupplyAnim(const std::string& type) {
    // An unknown kind is turned away before it can enter the queue, so startSupplyDelivery() may
    // treat whatever is neither air nor attack as defence.
    if (type != SUPPLY_AIR && type != SUPPLY_ATT && type != SUPPLY_DEF) {
        platform::trace("Unknown supply delivery:", type);
        return;
    }
    // A torpedo launched while another one's delivery plays was paid for too: it waits, so that
    // both boosts arrive.
    if (supplyFadePhase != 0) {
        supplyQueue.push_back(type);
        return;
    }
    startSupplyDelivery(type);
}

void HUDManager::startSupplyDelivery(const std::string& type) {
    // 1. The kind and its picture.
    supplyTypeDelivered = type;
    const std::string art = type == SUPPLY_AIR   ? "Consumable_Air"
                            : type == SUPPLY_ATT ? "Consumable_AttBuff"
                                                 : "Consumable_DefBuff";
    // 2. A picture still up from before goes.
    removeSupplyPicture();
    // 3. Over the diver, 4. at the size of the clip art, its bottom centre on the attach point.
    const platform::Point attach =
        Main::gameModule != nullptr ? Main::gameModule->getPlayerAttachPoint() : platform::Point{};
    const auto p = screenToLayer(attach.x, attach.y);
    // Placeholders in the tray's colours: teal air, coral attack, green defence.
    const std::uint32_t colour = type == SUPPLY_AIR   ? 0x2EC4B6
                                 : type == SUPPLY_ATT ? 0xFF6F59
                                                      : 0x3FA34D;
    emergencySupplyBitmap = platform::make<platform::Bitmap>(supplyPictureOf(art, colour),
                                                             platform::PixelSnapping::Auto, true);
    // The second factor cancels the layer's own scale, so the size on screen is bitmapScaler / 4:
    // with bitmapScaler 2 and menuScaler 0.5 the scale is 0.5 * 2 = 1.
    const double scale = (Main::bitmapScaler / 4.0) * (1 / Main::menuScaler);
    emergencySupplyBitmap->setScaleX(scale);
    emergencySupplyBitmap->setScaleY(scale);
    // Width and height are read after the scale was set, so they are the displayed ones. An attach
    // point at x 200 and a picture 40 wide give a left side at 180.
    emergencySupplyBitmap->setX(p.x - emergencySupplyBitmap->width() / 2);
    emergencySupplyBitmap->setY(p.y - emergencySupplyBitmap->height());
    // 5. On top; the whitening starts.
    if (layerRef) {
        layerRef->addChild(emergencySupplyBitmap);
    }
    supplyFadeProgress = 0;
    supplyFadePhase = 1;
}

void HUDManager::removeSupplyPicture() {
    // Having no picture is normal here: startSupplyDelivery() and dispose() call this without
    // knowing whether one is up.
    if (!emergencySupplyBitmap) {
        return;
    }
    detach(emergencySupplyBitmap);
    if (const auto& pixels = emergencySupplyBitmap->bitmapData()) {
        pixels->dispose();
    }
    emergencySupplyBitmap->dispose();
    emergencySupplyBitmap.reset();
}

void HUDManager::updateSupplyDelivery() {
    if (supplyFadePhase == 1) {
        // Phase 1 whitens the picture step by step and phase -1 fades it out. Both rely on
        // startSupplyDelivery() having made the picture before it set the phase.
        emergencySupplyBitmap->setColorTransform(
            vorn::utils::Colour::generateTint(0xFFFFFF, supplyFadeProgress));
        supplyFadeProgress += SUPPLY_FADE_IN_RATE;
        if (supplyFadeProgress >= 1) {
            supplyFadeProgress = 1;
            supplyFadePhase = -1;
            // The bubbles burst from the picture's centre, in the world.
            const auto centre =
                layerToScreen(emergencySupplyBitmap->x() + emergencySupplyBitmap->width() / 2,
                              emergencySupplyBitmap->y() + emergencySupplyBitmap->height() / 2);
            // The centre goes from layer to screen units and then, with the camera added, into the
            // world, because the effect takes a world point. It is fixed at this moment, so the
            // bubbles stay in place while the picture remains on the HUD.
            const auto wx = static_cast<std::int32_t>(centre.x + cameraX());
            const auto wy = static_cast<std::int32_t>(centre.y + cameraY());
            // The burst is decoration: without an effect manager or a foreground it is left out
            // and the delivery still goes on to its boost.
            if (Game::vfxMan != nullptr && Game::foreground != nullptr) {
                Game::vfxMan->spawnEffect<BubbleEffect>(Game::foreground, wx, wy)
                    ->burst(wx, wy, SUPPLY_BURST_WIDTH);
            }
        }
    } else if (supplyFadePhase == -1) {
        emergencySupplyBitmap->setAlpha(emergencySupplyBitmap->alpha() - SUPPLY_FADE_OUT_RATE);
        if (emergencySupplyBitmap->alpha() <= 0) {
            emergencySupplyBitmap->setAlpha(0);
            // The delivery is closed before the game resumes and the event goes out, so a listener
            // that launches another torpedo finds phase 0 and can start it directly.
            supplyFadePhase = 0;
            removeSupplyPicture();
            if (Main::gameModule != nullptr) {
                Main::gameModule->resumeAfterSupply();
            }
            // A copy is taken because such a new delivery overwrites supplyTypeDelivered while
            // this one is still being handled.
            const std::string type = supplyTypeDelivered;
            if (type == SUPPLY_AIR) {
                dispatchEvent(AIR_UP);
            } else if (type == SUPPLY_ATT) {
                if (hudTools) {
                    hudTools->emergencyAttBuffTriggered();
                }
                dispatchEvent(ATT_UP);
            } else {
                if (hudTools) {
                    hudTools->emergencyDefBuffTriggered();
                }
                dispatchEvent(DEF_UP);
            }
            // The phase is tested again because a listener may have started a delivery during the
            // events above. The queued one then stays in the queue until that one ends, instead of
            // replacing its picture halfway and losing its boost.
            if (supplyFadePhase == 0 && !supplyQueue.empty()) {
                const std::string next = std::move(supplyQueue.front());
                supplyQueue.pop_front();
                startSupplyDelivery(next);
            }
        }
    }
}

} // namespace game
