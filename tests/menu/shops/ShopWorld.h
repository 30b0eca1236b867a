// The real hub with a shop open on it: taps and drags through the stage, the shop's sounds and
// the events it sends, and a few small tables for layouts the real content does not have.
#pragma once

#include "main/HubWorld.h"

#include "game/data/DataRecord.h"
#include "menu/shops/ShopGridScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "utils/InventoryManager.h"
#include "vorn/ui/ScrollBar.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace shoptest {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::PointerKind;
using vorn::framework::ScreenEvent;

using menutest::find;
using menutest::textOf;

struct Sent {
    std::string name;
    std::string param;
};

struct ShopWorld : hubtest::HubWorld {
    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
        registerStandIns();
    }
    void TearDown() override {
        Main::setSharedMenuData(nullptr);
        shop = nullptr;
        heldShop.reset();
        HubWorld::TearDown();
    }

    // Opens the shop and lets its first swap run to its end.
    template <class T> T* open(const std::string& name, int settle = 60) {
        hub->gotoScreen(name, true);
        auto* opened = dynamic_cast<T*>(hub->screen().get());
        shop = opened;
        // Tests read the shop after it has left the hub.
        heldShop = hub->screen();
        if (opened != nullptr) {
            sounds.clear();
            sent.clear();
            opened->setSoundWatch([this](const std::string& id) { sounds.push_back(id); });
            opened->addEventListener(
                ScreenEvent::BUTTON_CLICKED,
                [this](platform::Event& e) {
                    if (auto* s = dynamic_cast<ScreenEvent*>(&e)) {
                        sent.push_back({s->name, s->param});
                    }
                },
                platform::ListenerOwner::strong());
        }
        ticks(settle);
        return opened;
    }

    // The centre of an object on the stage.
    platform::Point centre(const std::shared_ptr<DisplayObject>& object) const {
        const auto b = object->getBounds(stage.get());
        return {b.left() + b.width / 2, b.top() + b.height / 2};
    }
    platform::Point pictureAt(const std::string& icon) const {
        return centre(shop->buttonOf(icon));
    }
    void tapAt(platform::Point p) { tap(p.x, p.y); }
    void tapPicture(const std::string& icon) { tapAt(pictureAt(icon)); }
    void tapDetails(const char* child) { tapAt(centre(find(shop->detailsPanel(), {child}))); }
    // Taps a picture and waits out the panel's swap.
    void choose(const std::string& icon) {
        tapPicture(icon);
        ticks(50);
    }

    std::size_t sentCount(const std::string& name) const {
        std::size_t n = 0;
        for (const Sent& s : sent) {
            n += s.name == name;
        }
        return n;
    }

    // The list area's children other than the pictures, the tick and the hitzone.
    std::vector<std::shared_ptr<DisplayObject>> extras() const {
        std::vector<std::shared_ptr<DisplayObject>> out;
        const auto& area = shop->listArea();
        for (int i = 0; i < area->numChildren(); ++i) {
            auto child = area->getChildAt(i);
            if (std::dynamic_pointer_cast<platform::SimpleButton>(child) ||
                child == shop->equippedIndicator() || child->name() == "Hitzone") {
                continue;
            }
            out.push_back(child);
        }
        return out;
    }
    // A mark standing at (x, y) of the list area.
    bool markAt(double x, double y) const {
        for (const auto& child : extras()) {
            if (child->x() == x && child->y() == y) {
                return true;
            }
        }
        return false;
    }

    menu::ShopGridScreen* shop = nullptr;
    std::shared_ptr<platform::DisplayObject> heldShop;
    std::vector<Sent> sent;
};

} // namespace shoptest
