// The buy reminder pop-up.
#include "menu/popups/BuyReminderPopUp.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"

#include <nlohmann/json.hpp>

namespace menu {

using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;

// Fills the panel from the shared menu data as it is built: an icon by asset name, and a price
// when the cost is a non-zero integer. Each field is checked for presence and type first, so a
// missing or odd record still gives a usable panel with its labels and buttons. A click on either
// button goes to choose, which writes the answer into that same record and closes.
BuyReminderPopUp::BuyReminderPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto panel = holder();
    if (!panel) {
        return;
    }
    labels().show(panel->getChildByName("TitleLabel"));
    labels().show(panel->getChildByName("MessageLabel"));

    const auto record = Main::getSharedMenuData();
    if (record && record->is_object()) {
        const auto icon = record->find("icon");
        if (icon != record->end() && icon->is_string()) {
            // The mere presence of "upgradeType" marks an upgrade; its value is not read.
            fillIcon(icon->get<std::string>(), record->contains("upgradeType"));
        }
        const auto cost = record->find("cost");
        // A cost of 0 counts as no price, so PriceHolder is left unshown.
        if (cost != record->end() && cost->is_number_integer() && cost->get<std::int64_t>() != 0) {
            auto price = panel->getChildByNameAs<DisplayObjectContainer>("PriceHolder");
            if (price) {
                labels().setText(price->getChildByName("Label"),
                                 Main::formatCoinCount(cost->get<std::int32_t>()));
                labels().show(price, *panel);
            }
        }
    }
    labels().show(panel->getChildByName("PriceCopy"), *panel);

    // One handler serves both buttons; buy is copied into each closure because the loop variable
    // is gone by the time of a click.
    for (const auto& [name, isBuy] : {std::pair{"BuyButton", true}, {"CancelButton", false}}) {
        if (auto button = panel->getChildByName(name)) {
            button->addEventListener(
                MouseEvent::CLICK, [this, buy = isBuy](Event&) { choose(buy); }, buttonScope);
        }
    }
}

void BuyReminderPopUp::fillIcon(const std::string& icon, bool isUpgrade) {
    auto panel = holder();
    auto holderOfIcon = panel ? panel->getChildByNameAs<DisplayObjectContainer>("Icon") : nullptr;
    if (!holderOfIcon) {
        return;
    }
    auto picture = platform::assets().create(icon);
    // Leaving here, before removeChildren, keeps whatever the Icon holder already has.
    if (!picture) {
        platform::trace("Buy reminder: no picture named", icon);
        return;
    }
    std::shared_ptr<platform::DisplayObject> shown = picture;
    if (isUpgrade) {
        // The large upgrade picture is a bitmap drawn at the size it is shown.
        auto box = platform::make<platform::Sprite>();
        box->addChild(picture);
        shown = box;
    } else {
        // Both axes take the same factor to keep proportions: a clip 80 wide shows at 100.
        picture->setScaleX(CLIP_ICON_SCALE);
        picture->setScaleY(CLIP_ICON_SCALE);
    }
    holderOfIcon->removeChildren();
    holderOfIcon->addChild(shown);
}

void BuyReminderPopUp::choose(bool isBuy) {
    // The answer is written before close, so it is already in the record when the closing is
    // noticed.
    if (auto record = Main::getSharedMenuData(); record && record->is_object()) {
        (*record)["isBuy"] = isBuy;
    }
    close();
}

} // namespace menu
