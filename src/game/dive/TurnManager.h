// The turn engine. A stand-in until the turns land: it is built and disposed with the dive and
// takes the released taps without running a turn.
#pragma once

#include <string>

namespace game {

class Game;
class Player;
class TileNode;

class TurnManager {
public:
    TurnManager(Game* gameRef, Player* playerRef) : gameRef(gameRef), playerRef(playerRef) {}
    virtual ~TurnManager() = default;

    virtual void reportUserAction(const std::string& tapResponse, TileNode* dragNode);
    void dispose();

protected:
    Game* gameRef;
    Player* playerRef;
};

} // namespace game
