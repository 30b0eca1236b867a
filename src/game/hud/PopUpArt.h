// The pictures the HUD's pop-ups make from names that come from the data (portraits, panels,
// icons, polaroids, letters, sleeves): art the library lacks becomes a labelled card, so a
// pop-up still opens and closes with a gap in the art.
#pragma once

#include <memory>
#include <string>

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace game {

class PopUpArt {
public:
    static constexpr double CARD_WIDTH = 160;
    static constexpr double CARD_HEIGHT = 120;

    // A new display object of the class, or (with a trace line) a card that names it.
    static std::shared_ptr<platform::DisplayObject> make(const std::string& className);
    // The class drawn into a picture from its own top-left, or a card's picture.
    static std::shared_ptr<platform::BitmapData> picture(const std::string& className);
    // The card that stands in for missing art.
    static std::shared_ptr<platform::DisplayObject> card(const std::string& className);
    // Takes the first child off (the art's placeholder); nothing when there is none.
    static void removePlaceholder(platform::DisplayObjectContainer* holder);
};

} // namespace game
