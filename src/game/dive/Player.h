// The diver. A stand-in until the turns land: it shows the diver clip at its feet, is placed by
// `divePos`, never moves by itself (`update` is false), and at the end of the dive asks for the
// fade-out at once.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace game {

class TileLayer;
class TileNode;
class Viewport;

class Player : public platform::Sprite {
public:
    static inline const std::string COMPLETE = "complete";
    static inline const std::string ENTER_LOCATION = "enter location";
    static inline const std::string DRILL_CONTACT = "drill contact";
    static inline const std::string FADE_OUT = "fade out";

    Player(std::shared_ptr<platform::DisplayObject> playerAsset, std::string suitName,
           std::int32_t drillLevel = 1, std::int32_t drillStrength = 1,
           std::int32_t weaponLevel = 1, bool isDiving = false, Viewport* viewPortRef = nullptr,
           TileLayer* tileLayerRef = nullptr);

    // Places the diver's feet at the world point; the descent starts there.
    void setDivePos(const platform::Point& pos);
    std::int32_t worldX() const { return posX; }
    std::int32_t worldY() const { return posY; }
    TileNode* mapNode() const { return mapNode_; }
    // The block being drilled, or null.
    TileNode* miningTile() const { return blockingTile; }
    void setMiningTile(TileNode* tile) { blockingTile = tile; }

    // One frame: the picture follows the camera. True when the camera is to follow the diver.
    bool update();
    void pause() { isPaused = true; }
    void resume() { isPaused = false; }
    bool paused() const { return isPaused; }
    // The diver's exit; the stand-in asks for the fade-out at once.
    void endDive();
    void dispose() override;

    std::string suitName;
    std::int32_t drillStrength;

private:
    std::shared_ptr<platform::DisplayObject> playerAsset;
    std::shared_ptr<platform::Sprite> assetHolder;
    Viewport* viewport;
    TileLayer* tileLayerRef;
    std::int32_t posX = 0;
    std::int32_t posY = 0;
    TileNode* mapNode_ = nullptr;
    TileNode* blockingTile = nullptr;
    bool isPaused = false;
};

} // namespace game
