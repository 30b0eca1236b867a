// Labels that pop up at a point of the world (damage, "MISS", a key spent): each is drawn once
// into an image of its own at the menu scale and then only moved, flashed and faded.
#pragma once

#include "game/hud/PopTextItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObjectContainer;
class MovieClip;
class TextField;
} // namespace platform

namespace utils {
class FilterDisplayObject;
}

namespace game {

class Viewport;

class PopTextManager {
public:
    static constexpr std::uint32_t DEFAULT_COLOUR = 0xDEC124;

    PopTextManager(platform::DisplayObjectContainer* target, Viewport* viewPortRef);
    ~PopTextManager();

    // Centres a new label on the world point (x, y); an icon goes on the label's left.
    void addItem(std::int32_t x, std::int32_t y, const std::string& label,
                 std::uint32_t colour = DEFAULT_COLOUR,
                 const std::shared_ptr<platform::BitmapData>& icon = nullptr);
    void update();
    // Forgets the target and the camera; items already shown stay where they are.
    void dispose();

    const std::vector<std::shared_ptr<PopTextItem>>& items() const { return popList; }

private:
    std::vector<std::shared_ptr<PopTextItem>> popList;
    platform::DisplayObjectContainer* target;
    Viewport* viewPortRef;
    std::shared_ptr<platform::MovieClip> labelObj;
    std::shared_ptr<platform::TextField> label;
    std::shared_ptr<utils::FilterDisplayObject> labelFilter;
};

} // namespace game
