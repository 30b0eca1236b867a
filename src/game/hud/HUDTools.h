// The supply tray in the HUD's bottom-left corner: keys, air, attack and defence boosts with
// their counts, the boost buttons, the dials of running boosts, and the slide out and in.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
class DisplayObjectContainer;
} // namespace platform

namespace game {

class HUDTools : public platform::Sprite {
public:
    static inline const std::string ANIM_START = "Anim start";
    static inline const std::string ANIM_END = "Anim end";
    static inline const std::string ANIM_IN_DONE = "Anim in done";
    static inline const std::string ANIM_OUT_DONE = "Anim out done";
    static constexpr std::uint32_t FILL_COLOUR = 0xFF00FF;
    static constexpr double FILL_RADIUS = 90;

    explicit HUDTools(std::shared_ptr<platform::MovieClip> asset);
    void dispose() override;

    void keyUsed() { refreshKey(); }
    void emergencyAttBuffTriggered();
    void emergencyDefBuffTriggered();
    void setAttBuffProgress(std::int32_t value);
    void setDefBuffProgress(std::int32_t value);
    bool isCollapsed() const { return isCollapsed_; }
    bool isToggleOut() const { return isToggleOut_; }
    bool isAttBuffActive() const { return isAttBuffActive_; }
    bool isDefBuffActive() const { return isDefBuffActive_; }
    // The buffs' progress, 0 when switched on and 100 when worn off.
    std::int32_t attProgress() const { return attBuffProgress; }
    std::int32_t defProgress() const { return defBuffProgress; }
    // In stage coordinates.
    platform::Point keyPopPos() const;
    std::int32_t getLeftEdgePos(const platform::DisplayObjectContainer* container) const;
    void refreshKey();
    void refreshAir();
    void refreshAtt();
    void refreshDef();
    void freeze();
    void unfreeze();
    bool isFrozen() const { return isFrozen_; }

    // The taps, as the buttons' clicks call them (tests call them too).
    void onAirTap();
    void onAttTap();
    void onDefTap();
    void onArrowTap();
    const std::shared_ptr<platform::MovieClip>& asset() const { return asset_; }
    // A part of a slot: "KeyIcon", "AirIcon", "AttIcon" or "DefIcon", then the part's name.
    std::shared_ptr<platform::DisplayObject> part(const std::string& slot,
                                                  const std::string& name) const;

private:
    void refreshBoost(const std::string& slot, const std::string& supply, bool& isActive,
                      std::int32_t progress);
    void setButtonsEnabled(bool on);

    std::shared_ptr<platform::MovieClip> asset_;
    std::shared_ptr<platform::DisplayObjectContainer> holder;
    bool isToggleOut_ = false;
    bool isCollapsed_ = true;
    bool isFrozen_ = false;
    bool isDefBuffActive_ = false;
    bool isAttBuffActive_ = false;
    std::int32_t defBuffProgress = 0;
    std::int32_t attBuffProgress = 0;
    platform::ListenerScope scope;
};

} // namespace game
