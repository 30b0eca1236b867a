// The turn engine: every action of the diver is one turn, in which every registered actor gets
// one action too. It gathers the intentions and the tiles each party claims, resolves the
// diver's attack and its answer first, then the actors' attacks one at a time, then every other
// action together, and ends the turn when every party has reported "complete". A finished turn
// costs air; while the diver still has work pending the next turn starts at once.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Actor;
class Game;
class Player;
class TileNode;
class TurnManagerIntention;

class TurnManager {
public:
    static inline const std::string TAP_NONE = "none";
    static inline const std::string TAP_ATTACKED = "attacked";
    static inline const std::string TAP_TAPPED = "tapped";
    static inline const std::string TILE_NOT_FOUND = "Tile not found";
    static inline const std::string TURN_IN_PROGRESS = "Turn already in progress:";
    static inline const std::string NOT_PROCESSING = "We weren't processing a turn!";
    // Each completed turn writes one line starting with this, for recorded replays.
    static inline const std::string STATE_LINE = "Turn state";

    TurnManager(Game* gameRef, Player* playerRef);
    virtual ~TurnManager() = default;
    TurnManager(const TurnManager&) = delete;
    TurnManager& operator=(const TurnManager&) = delete;

    // Drops the dive and the diver; harmless twice.
    void dispose();

    // A released tap: "none" with the tile under the finger, "attacked" with the target's tile
    // nearest the finger, "tapped" without a tile.
    virtual void reportUserAction(const std::string& tapResponse, TileNode* dragNode);
    // Starts a turn, or handles an action handed in while one runs (false then).
    bool processTurn();
    void registerActor(Actor* actor);
    void unregisterActor(Actor* actor);

    // The tiles claimed for the current turn, in the order claimed; kept until the next turn.
    std::vector<TileNode*> occupiedList;

    bool isProcessingTurn() const { return isProcessingTurn_; }
    const std::vector<Actor*>& registeredActors() const { return registeredActors_; }
    const std::shared_ptr<TurnManagerIntention>& playerIntention() const {
        return playerIntention_;
    }
    const std::vector<std::shared_ptr<TurnManagerIntention>>& actorIntentionList() const {
        return actorIntentionList_;
    }
    Actor* waitingAttackResponse() const { return waitingAttackResponse_; }
    // Turns completed in this dive.
    std::int64_t turnCount() const { return turnCount_; }
    // A digest of what a turn leaves behind: the diver, its plans, the air, the parties and the
    // claims, and how far the gameplay stream has been drawn.
    std::uint64_t stateHash() const;

private:
    void startActorIntention(const std::shared_ptr<TurnManagerIntention>& intention);
    void startPlayerIntention();
    // Starts, in turn order, every actor intention still waiting; stops when the turn `serial`
    // has ended inside one of its calls.
    void startWaitingActorIntentions(std::uint64_t serial);
    void processRemainingIntentions(std::uint64_t serial);
    void checkForTurnComplete();
    void completeTurn();
    void onPlayerComplete();
    void onActorComplete(Actor* actor);
    void onAttackResponse();
    // Continues and checks after one party reported, unless the turn ended meanwhile.
    void afterReport(std::uint64_t serial);
    bool isInTurn(const TurnManagerIntention* intention) const;

    Game* gameRef;
    Player* playerRef;
    std::vector<Actor*> registeredActors_;
    std::shared_ptr<TurnManagerIntention> playerIntention_;
    std::vector<std::shared_ptr<TurnManagerIntention>> actorIntentionList_;
    Actor* waitingAttackResponse_ = nullptr;
    bool isProcessingTurn_ = false;
    // While the intentions are gathered nothing may start or end the turn.
    bool isGathering = false;
    // Counts the turns started, so that a pass notices when its own turn has ended.
    std::uint64_t turnSerial = 0;
    // The turn whose waiting actor intentions a pass is starting now, or 0.
    std::uint64_t passSerial = 0;
    std::int64_t turnCount_ = 0;
    platform::ListenerScope listenScope;
};

} // namespace game
