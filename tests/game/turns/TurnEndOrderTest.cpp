// The end of each turn as the dive and the player's statistics see it: a dive of the test's own
// class notes, every time the engine tells it a turn has ended, how many turns the statistics
// have been told of by then.
#include "support/DiveHarness.h"

#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/world/TileNode.h"
#include "utils/PlayerStats.h"

#include <vector>

namespace {

using game::Player;
using game::TileNode;
using game::TurnManager;

class TurnEndGame : public game::Game {
public:
    using Game::Game;

    struct TurnEnd {
        std::int64_t turn;       // the engine's count, this turn included
        std::int32_t statsTurns; // turns the statistics had been told of
        bool operator==(const TurnEnd&) const = default;
    };
    std::vector<TurnEnd> ends;

    void turnCompleted() override {
        ends.push_back({Game::turnMan->turnCount(), Main::playerStats->diveDuration()});
        Game::turnCompleted();
    }
};

void PrintTo(const TurnEndGame::TurnEnd& end, std::ostream* os) {
    *os << "{turn " << end.turn << ", stats " << end.statsTurns << "}";
}

struct TurnEndOrder : divetest::DiveHarness {};

TEST_F(TurnEndOrder, AThreeTileOpenPathIsThreeTurnsEachEndingAtTheDiveBeforeTheStatistics) {
    auto dive = startOwnDive<TurnEndGame>();
    Player& diver = *dive->player();
    for (int i = 0; i < 600 && !(diver.behaviourState() == Player::STATE_IDLE && diver.isAtRest() &&
                                 !dive->isFadingIn());
         ++i) {
        ticks(1);
    }
    ASSERT_EQ(diver.behaviourState(), Player::STATE_IDLE);
    ASSERT_TRUE(dive->ends.empty()) << "the descent took a turn";

    std::vector<TileNode*> east;
    for (TileNode* tile = diver.mapNode()->leaves[TileNode::EAST];
         tile != nullptr && east.size() < 3; tile = tile->leaves[TileNode::EAST]) {
        tile->empty();
        tile->hitPoints = 0;
        east.push_back(tile);
    }
    ASSERT_EQ(east.size(), 3u);
    const std::int32_t statsBefore = Main::playerStats->diveDuration();

    game::Game::turnMan->reportUserAction(TurnManager::TAP_NONE, east[2]);
    for (int i = 0; i < 400 && (game::Game::turnMan->isProcessingTurn() || !diver.isAtRest());
         ++i) {
        ticks(1);
    }
    ticks(30);

    const std::vector<TurnEndGame::TurnEnd> expected = {
        {1, statsBefore}, {2, statsBefore + 1}, {3, statsBefore + 2}};
    EXPECT_EQ(dive->ends, expected);
    EXPECT_EQ(Main::playerStats->diveDuration(), statsBefore + 3);
    EXPECT_EQ(game::Game::turnMan->turnCount(), 3);
    EXPECT_EQ(diver.mapNode(), east[2]);
    EXPECT_FALSE(diver.furtherActionsPending());
}

} // namespace
