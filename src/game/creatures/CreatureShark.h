// The largest hunter of the dive, four tiles long and two high: it patrols its rows, notices the
// diver by sight or just ahead of its nose, bites him, bashes through rock to reach him, and when
// defeated drops loot and may give the surprise achievement.
#pragma once

#include "game/creatures/Swimmer.h"
#include "utils/TutorialManager.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
}

namespace game {

class CreatureShark : public Swimmer {
public:
    static constexpr std::int32_t ANIM_SWIM_LEFT = 0;
    static constexpr std::int32_t ANIM_TURN_RIGHT = 1;
    static constexpr std::int32_t ANIM_ATTACK_NORMAL_LEFT = 2;
    static constexpr std::int32_t ANIM_IDLE_LEFT = 4;
    static constexpr std::int32_t ANIM_BASH_LEFT = 5;
    static constexpr std::int32_t ANIM_HIT_LEFT = 6;
    static constexpr std::int32_t ANIM_DEAD_LEFT = 35;
    // Each lunge offset is held for this many steps.
    static constexpr std::int32_t LUNGE_STEP = 3;
    static constexpr std::array<std::int32_t, 6> STRIKE_OFFSETS = {4, 28, 40, -52, -20, 0};
    static constexpr std::array<std::int32_t, 6> HIT_OFFSETS = {0, 12, -8, 0, -8, -4};

    static inline const std::string STATE_IDLE = "idle right";
    static inline const std::string STATE_BASH = "bash";

    explicit CreatureShark(const ActorParts& parts);

    std::optional<std::string> type() const override { return "shark"; }
    std::vector<TileNode*> getAreaOccupied(TileNode* newOrigin = nullptr) override;
    void update() override;
    void attacked() override;

    bool hasHitPlayer = false;
    std::vector<TileNode*> bashTilesList;

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void performOther(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void showLook(const std::string& state) override;
    std::optional<std::string> firstSightStep() const override {
        return utils::TutorialManager::SHARK;
    }
    void showDeadLook() override;
    void defeated() override;

private:
    void onLoopComplete(platform::Event& event);
    void lunge();
    void bashTiles(const std::vector<TileNode*>& tileList);
    void dropLoot();
    // Walks from the origin tile: columns east (negative west), then rows south (negative north).
    TileNode* tileAt(std::int32_t column, std::int32_t row) const;
    std::int32_t aheadColumn() const { return dir > 0 ? 4 : -1; }
    bool isDiverIn(TileNode* tile) const;

    platform::ListenerScope listening;
};

} // namespace game
