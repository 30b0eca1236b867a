// The supply tray: slots drawn from the inventory, boosts spent from it and then reported.
#include "game/hud/HUDTools.h"

#include "Main.h"
#include "game/dive/Game.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/events/Event.h"
#include "platform/input/MouseEvent.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AudioManager.h"
#include "vorn/utils/UICircleFill.h"

#include <functional>

namespace game {

namespace {

// Keeps the supply tray's picture in step with the inventory and turns taps into spent boosts. The
// constructor takes over the clip, empties the fill holders, draws the slots and attaches
// listeners that live as long as scope. A boost tap goes through spends(), then a refresh of its
// slot, then an event for the rest of the HUD. The progress setters feed the running buffs, and
// refreshBoost both draws a buff and ends it at 100. Slots are looked up by name on each refresh,
// and a missing part is skipped.
const char* const SLOTS[] = {"KeyIcon", "AirIcon", "AttIcon", "DefIcon"};

// Takes null so that callers can pass the result of part() straight in, whether or not the art has
// that piece.
void show(const std::shared_ptr<platform::DisplayObject>& object, bool on) {
    if (object) {
        object->setVisible(on);
    }
}

// Works down through the children, because switching off a container alone leaves its children's
// own flags on.
void noInput(platform::DisplayObject& object) {
    object.setMouseEnabled(false);
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&object)) {
        for (const auto& child : container->children()) {
            noInput(*child);
        }
    }
}

// With no game module there is no dive to spend on, so that counts as over too.
bool isDiveOver() {
    return Main::gameModule == nullptr || Main::gameModule->isDiveComplete();
}

// A tap on a boost spends one from the inventory, unless the tray is frozen or the dive over.
bool spends(bool isFrozen, bool (utils::InventoryManager::*use)()) {
    // The call that uses up a boost comes last: short-circuiting leaves the inventory untouched
    // when an earlier test fails. Its own false result also stops the tap, so the handlers change
    // nothing.
    return !isFrozen && !isDiveOver() && Main::inventory != nullptr && (Main::inventory->*use)();
}

void playSound(const std::string& id) {
    if (Main::audio != nullptr) {
        Main::audio->play(id);
    }
}

} // namespace

HUDTools::HUDTools(std::shared_ptr<platform::MovieClip> asset) : asset_(std::move(asset)) {
    // Without a clip, holder stays null as well, so part() finds nothing and the refreshes have
    // nothing to draw.
    if (!asset_) {
        return;
    }
    asset_->gotoAndStop("In");
    addChild(asset_);
    holder = asset_->getChildByNameAs<platform::DisplayObjectContainer>("ButtonHolder");
    // The art's own children are taken out of the fill holders because refreshBoost draws its
    // circles into the holders' own graphics.
    for (const char* slot : {"AttIcon", "DefIcon"}) {
        for (const char* fill : {"IconFillHolder", "ActiveFillHolder"}) {
            if (auto h =
                    std::dynamic_pointer_cast<platform::DisplayObjectContainer>(part(slot, fill))) {
                h->removeChildren();
            }
        }
    }
    refreshKey();
    refreshAir();
    refreshAtt();
    refreshDef();
    // Input goes off for the whole tree first, and is then given back to the clip, the holder, the
    // slots and the buttons. Run after those steps, this pass would silence the buttons again.
    noInput(*asset_);
    asset_->setMouseEnabled(true);
    const auto enable = [](const std::shared_ptr<platform::DisplayObject>& b) {
        if (b) {
            b->setMouseEnabled(true);
        }
    };
    if (holder) {
        holder->setMouseEnabled(true);
        auto arrow = holder->getChildByName("ArrowButton");
        enable(arrow);
        if (arrow) {
            arrow->addEventListener(
                platform::MouseEvent::CLICK, [this](platform::Event&) { onArrowTap(); }, scope);
        }
        for (const char* slot : {"AirIcon", "AttIcon", "DefIcon"}) {
            if (auto s = holder->getChildByName(slot)) {
                s->setMouseEnabled(true);
            }
        }
    }
    const std::pair<const char*, std::function<void()>> taps[] = {
        {"AirIcon", [this] { onAirTap(); }},
        {"AttIcon", [this] { onAttTap(); }},
        {"DefIcon", [this] { onDefTap(); }}};
    // Each listener captures its own copy of tap, since the taps array is gone once the
    // constructor returns.
    for (const auto& [slot, tap] : taps) {
        if (auto button = part(slot, "Button")) {
            enable(button);
            button->addEventListener(
                platform::MouseEvent::CLICK, [tap](platform::Event&) { tap(); }, scope);
        }
    }
    asset_->addEventListener(
        ANIM_IN_DONE,
        [this](platform::Event&) {
            // The tray counts as collapsed only when the slide in has finished, whereas onArrowTap
            // clears the flag as soon as the slide out begins.
            isCollapsed_ = true;
            dispatchEvent(ANIM_END);
        },
        scope);
    asset_->addEventListener(
        ANIM_OUT_DONE, [this](platform::Event&) { dispatchEvent(ANIM_END); }, scope);
    // The clip brings the arrow picture back as its frames change.
    asset_->addEventListener(
        platform::Event::ADDED,
        [](platform::Event& e) {
            // The constructor's noInput pass reached only the objects present then, so an arrow
            // picture added later has to be silenced on arrival.
            auto* object = dynamic_cast<platform::DisplayObject*>(e.target());
            if (object != nullptr && object->name() == "ArrowIcon") {
                noInput(*object);
            }
        },
        scope);
}

void HUDTools::dispose() {
    // The listeners hold a raw this, so they are released before the base class tears the sprite
    // down.
    scope.reset();
    platform::Sprite::dispose();
}

// Gives null when the holder, the slot or the named child is missing, so callers must check the
// result or hand it to show().
std::shared_ptr<platform::DisplayObject> HUDTools::part(const std::string& slot,
                                                        const std::string& name) const {
    if (!holder) {
        return nullptr;
    }
    auto s = holder->getChildByNameAs<platform::DisplayObjectContainer>(slot);
    return s ? s->getChildByName(name) : nullptr;
}

void HUDTools::refreshKey() {
    const auto* inv = Main::inventory;
    auto icon = std::dynamic_pointer_cast<platform::MovieClip>(part("KeyIcon", "Icon"));
    // The skeleton key perk replaces the count: the slot shows its icon and label whatever number
    // of keys is held, and the supply is not read.
    if (inv != nullptr && inv->activeShipPerk() && *inv->activeShipPerk() == "SkeletonKey") {
        if (icon) {
            icon->gotoAndStop("Skeleton");
        }
        show(icon, true);
        show(part("KeyIcon", "Label"), true);
        show(part("KeyIcon", "None"), false);
        show(part("KeyIcon", "Count"), false);
        return;
    }
    const std::int32_t n = inv != nullptr ? inv->getSupplyCount("Key") : 0;
    show(icon, n > 0);
    show(part("KeyIcon", "Label"), n > 0);
    show(part("KeyIcon", "Count"), n > 0);
    show(part("KeyIcon", "None"), n <= 0);
    if (auto count = std::dynamic_pointer_cast<platform::MovieClip>(part("KeyIcon", "Count"));
        count && n > 0) {
        // The count picks the frame by number, so 3 keys stop the clip on frame 3. Zero is kept
        // out because frames start at 1.
        count->gotoAndStop(n);
    }
}

void HUDTools::refreshAir() {
    const std::int32_t n = Main::inventory != nullptr ? Main::inventory->getSupplyCount("Air") : 0;
    show(part("AirIcon", "Button"), n > 0);
    show(part("AirIcon", "Label"), n > 0);
    show(part("AirIcon", "Count"), n > 0);
    // Air takes effect at once and has no running state, so its Active part stays hidden at every
    // refresh.
    show(part("AirIcon", "Active"), false);
    show(part("AirIcon", "None"), n <= 0);
    if (auto count = std::dynamic_pointer_cast<platform::MovieClip>(part("AirIcon", "Count"));
        count && n > 0) {
        count->gotoAndStop(n);
    }
}

void HUDTools::refreshAtt() {
    // The flag goes in by reference, so refreshBoost can switch the buff off when its progress
    // reaches 100.
    refreshBoost("AttIcon", "Att", isAttBuffActive_, attBuffProgress);
}

void HUDTools::refreshDef() {
    refreshBoost("DefIcon", "Def", isDefBuffActive_, defBuffProgress);
}

// Draws one boost slot from two facts: whether stock is left and whether a buff is running. With
// stock at progress 40, the icon fill shows 40 under a visible dial and the active fill is a full
// circle. With no stock the dial is hidden and the active fill itself shows the 40. At progress 0
// neither wedge is drawn.
void HUDTools::refreshBoost(const std::string& slot, const std::string& supply, bool& isActive,
                            std::int32_t p) {
    const std::int32_t n = Main::inventory != nullptr ? Main::inventory->getSupplyCount(supply) : 0;
    auto iconFill = std::dynamic_pointer_cast<platform::Sprite>(part(slot, "IconFillHolder"));
    auto activeFill = std::dynamic_pointer_cast<platform::Sprite>(part(slot, "ActiveFillHolder"));
    if (n > 0) {
        show(part(slot, "None"), false);
        show(part(slot, "Label"), true);
        show(part(slot, "Count"), true);
        if (auto count = std::dynamic_pointer_cast<platform::MovieClip>(part(slot, "Count"))) {
            count->gotoAndStop(n);
        }
        if (isActive) {
            // Hiding the button is what stops a second boost being tapped while one runs; the tap
            // handlers do not test the flag.
            show(part(slot, "Button"), false);
            show(part(slot, "Active"), true);
            if (p > 0 && p < 100) {
                if (iconFill) {
                    iconFill->graphics().clear();
                    vorn::utils::UICircleFill::draw(iconFill->graphics(), FILL_COLOUR, p,
                                                    FILL_RADIUS);
                }
                if (activeFill) {
                    vorn::utils::UICircleFill::draw(activeFill->graphics(), FILL_COLOUR, 100,
                                                    FILL_RADIUS);
                }
                show(part(slot, "Dial"), true);
            } else if (p >= 100) {
                // The flag must be cleared before the call to itself: the second pass then takes
                // the inactive branch and ends, instead of coming back here without end.
                isActive = false;
                refreshBoost(slot, supply, isActive, p);
            } else {
                show(part(slot, "Dial"), false);
            }
        } else {
            show(part(slot, "Button"), true);
            show(part(slot, "Dial"), false);
            show(part(slot, "Active"), false);
        }
        return;
    }
    show(part(slot, "Button"), false);
    show(part(slot, "Dial"), false);
    show(part(slot, "Label"), false);
    show(part(slot, "Count"), false);
    show(part(slot, "None"), true);
    if (isActive) {
        if (p > 0 && p < 100) {
            if (activeFill) {
                // Wipes the last drawing, which may be the full circle left from when stock
                // remained; a wedge of 40 would not show on top of that.
                activeFill->graphics().clear();
                vorn::utils::UICircleFill::draw(activeFill->graphics(), FILL_COLOUR, p,
                                                FILL_RADIUS);
            }
            show(part(slot, "Active"), true);
        } else if (p >= 100) {
            isActive = false;
            refreshBoost(slot, supply, isActive, p);
        } else {
            show(part(slot, "Active"), false);
        }
    } else {
        show(part(slot, "Active"), false);
    }
}

void HUDTools::emergencyAttBuffTriggered() {
    isAttBuffActive_ = true;
    refreshAtt();
}

void HUDTools::emergencyDefBuffTriggered() {
    isDefBuffActive_ = true;
    refreshDef();
}

// A value of 100 or more also ends a running buff, through refreshAtt. Values of 0 or less draw no
// wedge.
void HUDTools::setAttBuffProgress(std::int32_t value) {
    attBuffProgress = value;
    refreshAtt();
}

void HUDTools::setDefBuffProgress(std::int32_t value) {
    defBuffProgress = value;
    refreshDef();
}

void HUDTools::onAirTap() {
    if (!spends(isFrozen_, &utils::InventoryManager::useAirBoost)) {
        return;
    }
    // The slot is redrawn before the event goes out, so listeners find the tray already showing
    // the new count.
    refreshAir();
    dispatchEvent("air up");
}

void HUDTools::onAttTap() {
    if (!spends(isFrozen_, &utils::InventoryManager::useAttackBuff)) {
        return;
    }
    isAttBuffActive_ = true;
    // Progress may still be 100 from the last buff, and refreshBoost would then switch the new one
    // off at once, so it is reset before the refresh.
    attBuffProgress = 0;
    refreshAtt();
    dispatchEvent("att up");
}

void HUDTools::onDefTap() {
    if (!spends(isFrozen_, &utils::InventoryManager::useDefenceBuff)) {
        return;
    }
    isDefBuffActive_ = true;
    // Reset before the refresh for the same reason as in onAttTap.
    defBuffProgress = 0;
    refreshDef();
    dispatchEvent("def up");
}

void HUDTools::onArrowTap() {
    if (isFrozen_ || !asset_) {
        return;
    }
    // isToggleOut_ is the direction last asked for and flips at the tap, while isCollapsed_
    // follows the slide. During a slide in, the first is already false and the second is still
    // false.
    if (isToggleOut_) {
        playSound("hud tool off");
        asset_->gotoAndPlay("AnimIn");
        isToggleOut_ = false;
    } else {
        playSound("hud tool on");
        asset_->gotoAndPlay("AnimOut");
        isToggleOut_ = true;
        isCollapsed_ = false;
    }
    // Sent after the flags change, so a listener can read the new direction from isToggleOut().
    dispatchEvent(ANIM_START);
}

platform::Point HUDTools::keyPopPos() const {
    if (!holder) {
        return {};
    }
    // During a slide in the outer marker is still used, as the tray is not collapsed until the
    // slide ends. A missing marker gives a default point.
    auto marker = holder->getChildByName(isCollapsed_ ? "KeyPopIn" : "KeyPopOut");
    return marker ? marker->localToGlobal({0, 0}) : platform::Point{};
}

std::int32_t HUDTools::getLeftEdgePos(const platform::DisplayObjectContainer* container) const {
    auto marker = asset_ ? asset_->getChildByName("PosMarker") : nullptr;
    if (!marker || container == nullptr) {
        return 0;
    }
    // The cast drops the fraction towards zero, so 12.7 becomes 12 and -3.5 becomes -3. The 0
    // returned above for a missing marker or container looks the same as a real edge at 0.
    return static_cast<std::int32_t>(marker->localToLocal({0, 0}, container).x);
}

void HUDTools::setButtonsEnabled(bool on) {
    auto setOne = [on](const std::shared_ptr<platform::DisplayObject>& object) {
        // The cast yields null for a missing part and for one that is not a SimpleButton, and both
        // are skipped.
        if (auto button = std::dynamic_pointer_cast<platform::SimpleButton>(object)) {
            button->setEnabled(on);
        }
    };
    setOne(holder ? holder->getChildByName("ArrowButton") : nullptr);
    setOne(part("AirIcon", "Button"));
    setOne(part("AttIcon", "Button"));
    setOne(part("DefIcon", "Button"));
}

// Freezes do not add up: a single unfreeze() undoes any number of them. The flag matters besides
// the disabled buttons because the tap handlers can be called directly. Refreshes and buff
// progress carry on while frozen.
void HUDTools::freeze() {
    if (isFrozen_) {
        return;
    }
    setButtonsEnabled(false);
    isFrozen_ = true;
}

void HUDTools::unfreeze() {
    if (!isFrozen_) {
        return;
    }
    setButtonsEnabled(true);
    isFrozen_ = false;
}

} // namespace game
