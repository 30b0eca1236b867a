// One party's intention for the coming turn: what it wants to do, to which tile or actor, and how
// far the turn engine has got with it. Records are shared between the party and the engine, which
// moves the status on as the turn runs.
#pragma once

#include <memory>
#include <string>

namespace game {

class Actor;
class TileNode;

class TurnManagerIntention {
public:
    static inline const std::string NONE = "none";
    static inline const std::string MOVE = "move";
    static inline const std::string PATH = "path";
    static inline const std::string ATTACK = "attack";
    static inline const std::string TURN_AROUND = "turn around";
    static inline const std::string MINE = "mine";
    static inline const std::string ACTOR_TAP = "actor tap";

    static inline const std::string STATUS_QUERIED = "status queried";
    static inline const std::string STATUS_PENDING = "status pending";
    static inline const std::string STATUS_COMPLETE = "status complete";

    explicit TurnManagerIntention(std::string type = NONE, Actor* sourceActor = nullptr,
                                  TileNode* targetTile = nullptr,
                                  std::weak_ptr<Actor> targetActor = {}, bool isPlayer = false,
                                  TileNode* targetActorNode = nullptr);

    // "Intention: " and the type, status, source's art class, target tile, target actor and the
    // diver flag, for diagnostics.
    std::string toString() const;

    std::string type;
    // The actor whose intention it is; the engine drops the intention when the actor leaves.
    Actor* sourceActor;
    TileNode* targetTile;
    // Held weakly: an actor taken off between the tap and the turn is gone, not dangling.
    std::weak_ptr<Actor> targetActor;
    bool isPlayer;
    // For the diver's attacks: the target's tile at the moment of the tap.
    TileNode* targetActorNode;
    std::string status = STATUS_QUERIED;
    // A tap that the engine already carried out while another turn ran; never tapped again.
    bool isCarriedOut = false;
};

} // namespace game
