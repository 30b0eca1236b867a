// Missing art is a card with the class's name on it, in the pop-ups' own palette.
#include "game/hud/PopUpArt.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/geom/Matrix.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace game {

namespace {

// Turns class names into pictures for the pop-ups and falls back to a drawn card when the library
// cannot supply one. make() decides between the two, and picture() builds on it to get pixels, so
// both give a result even for an unknown name. Nothing is kept between calls.
constexpr std::uint32_t CARD_COLOUR = 0xF4EDE4; // pearl
constexpr std::uint32_t CARD_EDGE = 0xE63946;   // alert
constexpr std::uint32_t CARD_INK = 0x0A1626;

} // namespace

std::shared_ptr<platform::DisplayObject> PopUpArt::card(const std::string& className) {
    auto card = platform::make<platform::Sprite>();
    auto& g = card->graphics();
    g.beginFill(CARD_EDGE);
    // The border is the part of this larger shape left uncovered by the next one: 160 by 120 under
    // 152 by 112, which leaves 4 units on each side.
    g.drawRoundRect(0, 0, CARD_WIDTH, CARD_HEIGHT, 16, 16);
    g.beginFill(CARD_COLOUR);
    g.drawRoundRect(4, 4, CARD_WIDTH - 8, CARD_HEIGHT - 8, 12, 12);
    g.endFill();
    auto label = platform::make<platform::TextField>();
    platform::TextFormat format;
    format.font = "DejaVu Sans";
    format.size = 14;
    format.bold = true;
    format.color = CARD_INK;
    format.align = platform::TextAlign::Center;
    label->setDefaultTextFormat(format);
    label->setMultiline(true);
    label->setWordWrap(true);
    label->setFieldSize(CARD_WIDTH - 16, CARD_HEIGHT - 16);
    label->setX(8);
    label->setY(CARD_HEIGHT / 2 - 20);
    label->setText(className);
    card->addChild(label);
    // Same naming as in make(), so a holder's content can be told by name even when it is a card.
    card->setName(className);
    return card;
}

std::shared_ptr<platform::DisplayObject> PopUpArt::make(const std::string& className) {
    // An empty name, an unknown class and a failed create() all end at the card below, so the
    // result is not null.
    if (!className.empty() && platform::assets().has(className)) {
        if (auto made = platform::assets().create(className)) {
            // Named after its class, so a holder's content says what it shows.
            made->setName(className);
            return made;
        }
    }
    platform::trace("Pop-up art missing, shown as a card:", className);
    return card(className);
}

std::shared_ptr<platform::BitmapData> PopUpArt::picture(const std::string& className) {
    const auto object = make(className);
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(object.get())) {
        // A bitmap that already has pixels is returned without a redraw; one without them goes on
        // to be drawn like vector art.
        if (bitmap->bitmapData()) {
            return bitmap->bitmapData();
        }
    }
    // Vector art is drawn whole, from the top-left of its bounds.
    const auto bounds = object->getBounds(object.get());
    // Rounded up so a part pixel at the edge is kept, and at least 1 so that empty art still gives
    // a valid image: 40.2 becomes 41, and 0 becomes 1.
    const double w = std::max(1.0, std::ceil(bounds.width));
    const double h = std::max(1.0, std::ceil(bounds.height));
    auto data = std::make_shared<platform::BitmapData>(w, h, true, 0x00000000);
    platform::Matrix shift;
    // Art may start off its own origin: bounds at (-20, -15) are moved by (20, 15), or the part
    // left of and above zero would be cut off.
    shift.translate(-bounds.x, -bounds.y);
    data->draw(*object, &shift, nullptr, true);
    return data;
}

// Call it once, before the real content goes in: it takes whatever child is at the bottom, so a
// second call would remove the next one.
void PopUpArt::removePlaceholder(platform::DisplayObjectContainer* holder) {
    if (holder != nullptr && holder->numChildren() > 0) {
        holder->removeChildAt(0);
    }
}

} // namespace game
