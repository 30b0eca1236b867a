// Pop texts: one hidden template and its snapshot draw every label; the items then only move.
#include "game/hud/PopTextManager.h"

#include "Main.h"
#include "game/dive/Viewport.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/geom/Matrix.h"
#include "platform/trace/Trace.h"
#include "utils/FilterDisplayObject.h"

#include <algorithm>
#include <cmath>

namespace game {

PopTextManager::PopTextManager(platform::DisplayObjectContainer* target, Viewport* viewPortRef)
    : target(target), viewPortRef(viewPortRef) {
    labelObj = platform::assets().createAs<platform::MovieClip>("HUD_CombatTemplate");
    if (!labelObj) {
        platform::trace("PopTextManager: no HUD_CombatTemplate in the art; pop texts stay empty");
        labelObj = platform::make<platform::MovieClip>();
    }
    auto holder = labelObj->getChildByName("LabelHolder");
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(holder.get())) {
        label = c->getChildByNameAs<platform::TextField>("Label");
    }
    if (holder) {
        labelFilter = platform::make<utils::FilterDisplayObject>(holder);
    }
}

PopTextManager::~PopTextManager() = default;

void PopTextManager::addItem(std::int32_t x, std::int32_t y, const std::string& text,
                             std::uint32_t colour,
                             const std::shared_ptr<platform::BitmapData>& icon) {
    // 1. The label takes the text, just wide enough for it, in the art's own format.
    if (label) {
        const auto format = label->getTextFormat();
        label->setText(text);
        label->setWidth(label->textWidth() + 4);
        label->setTextFormat(format);
        label->setTextColor(colour);
    }
    // 2. The snapshot follows the label's new size.
    std::shared_ptr<platform::BitmapData> snapshot;
    if (labelFilter) {
        labelFilter->defineFilterSize();
        labelFilter->refresh();
        snapshot = labelFilter->bitmapData();
    }
    // 3-4. The image's size: the label at the menu scale, the icon on its left, the shorter
    // of the two centred on the taller.
    const double s = Main::menuScaler;
    const double snapW = snapshot ? snapshot->width() : 0;
    const double snapH = snapshot ? snapshot->height() : 0;
    auto w = static_cast<std::int32_t>(snapW * s);
    auto h = static_cast<std::int32_t>(snapH * s);
    double labelY = 0;
    double iconY = 0;
    double labelX = 0;
    if (icon) {
        const double iconW = icon->width() * s;
        const double iconH = icon->height() * s;
        if (h > iconH) {
            iconY = std::trunc((snapH * s - iconH) / 2);
        } else {
            h = static_cast<std::int32_t>(std::ceil(iconH));
            labelY = std::trunc((iconH - snapH * s) / 2);
        }
        w += static_cast<std::int32_t>(std::ceil(iconW));
        labelX = iconW;
    }
    // 5. Drawn once, here; the item only ever shows this picture.
    auto image = std::make_shared<platform::BitmapData>(std::max(w, 0), std::max(h, 0), true, 0);
    if (snapshot) {
        platform::Matrix m;
        m.scale(s, s);
        m.translate(labelX, labelY);
        image->draw(snapshot, &m, nullptr, true);
    }
    if (icon) {
        platform::Matrix m;
        m.scale(s, s);
        m.translate(0, iconY);
        image->draw(icon, &m, nullptr, true);
    }
    // 6. On top of everything the dive shows now.
    auto item = platform::make<PopTextItem>(x, y, image);
    popList.push_back(item);
    if (target != nullptr) {
        target->addChild(item);
    }
}

void PopTextManager::update() {
    const double camX = viewPortRef != nullptr ? viewPortRef->x : 0;
    const double camY = viewPortRef != nullptr ? viewPortRef->y : 0;
    for (std::size_t i = popList.size(); i-- > 0;) {
        auto& item = popList[i];
        item->update();
        if (item->isRemove) {
            if (item->parent() != nullptr) {
                item->parent()->removeChild(item.get());
            }
            item->dispose();
            item = std::move(popList.back());
            popList.pop_back();
            continue;
        }
        item->setX(item->worldX - camX);
        item->setY(item->worldY - camY);
    }
}

void PopTextManager::dispose() {
    target = nullptr;
    viewPortRef = nullptr;
}

} // namespace game
