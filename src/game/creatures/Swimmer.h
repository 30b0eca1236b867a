// What the swimmers of the dive share, the tang, the long fish and the shark: their looks (swim,
// turn, bite and hit over an idle look of the class's own), the half-turn at the end of the turn
// loop, the bite and the turn of their turn, and making way when someone will be in their body.
#pragma once

#include "game/creatures/Creature.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class Swimmer : public Creature {
public:
    static inline const std::string STATE_SWIM = "swim";
    static inline const std::string STATE_TURN = "turn";
    static inline const std::string STATE_ATTACK = "attack";
    static inline const std::string STATE_HIT = "hit";

    std::shared_ptr<TurnManagerIntention> queryIntention() override;

protected:
    // `idleState` names the class's idle look; it must outlive the creature (a class constant).
    Swimmer(const ActorParts& parts, const Art& art, SpawnRule spawnRule, HitReaction hitReaction,
            const std::string& idleState);

    // Takes on a look and shows it; a bite or a hit under way is cut only when forced.
    void setAnimState(const std::string& state, bool forced = false);
    // Shows the look just taken on: its loop, or its cell.
    virtual void showLook(const std::string& state) = 0;
    // The end of the turn loop: it faces the other way and answers, idle.
    void turnEnd();
    // The end of the bite loop: it answers, idle; a blow that landed during the bite shows now,
    // and its end answers in its turn.
    void biteEnded();
    // Shows the bite and rolls it against the diver; the damage done.
    std::int32_t bite();
    // The tile it steps to out of the way when someone will be in its body this turn; none when
    // it cannot (or never makes way).
    virtual TileNode* wayOut() const { return nullptr; }
    // True when the diver is in the column of `tile`: the tile, or the one above or below it.
    bool isDiverInColumn(TileNode* tile) const;

    void performOther(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void onMoveStarted(TileNode* tile) override;
    void onGlideSnap() override;
    bool startHitLoop() override;
    void hitResolving(bool survives) override;

private:
    bool isBodyClaimed();

    const std::string& idleState;
    std::int32_t drawnFacing;
};

} // namespace game
