// The creatures in a real dive: the real hub and dive on a seed, a cave broken open around the
// diver with a troupe of creatures placed in it, the diver stepping to and fro turn after turn and
// now and then harpooning one of them. One row per troupe: the jellyfish and a probe; the shark,
// the long fish and the tangs; the pufferfish, the crabs and a mutoid; one creature of every
// behaviour the factory builds. Each troupe meets the diver at both screen sizes, with what it
// must show caught on screen, and then plays its seeded turns; the turns never wait on a
// creature. The frames are written out to be looked at.
#include "game/actors/FloatingLoot.h"
#include "game/creatures/CreatureAtlantisDroid.h"
#include "game/creatures/CreatureMutoid.h"
#include "game/creatures/CreaturePufferfish.h"
#include "game/hud/HUDManager.h"
#include "platform/trace/Trace.h"
#include "support/CaveDiveWorld.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmapDual.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using game::TileNode;

constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

struct CreatureDive;

// A moment the meeting must show; it is written out the first time it shows.
struct Sight {
    const char* shot;
    const char* what;
    bool (*seen)(CreatureDive&);
};

// One creature of a troupe: on the cave's tile of that index, or else `north` tiles up from the
// diver's tile and then `east` tiles across (west when negative).
struct Member {
    const char* name;
    int tile = -1;
    int east = 0;
    int north = 0;
    // A 3 x 3 kind, placed by its picture's corner one tile up and left of the tile.
    bool wide = false;
    bool hunting = false;
};

enum class Cave {
    Around,         // every row from `up` above the diver to `down` below him
    BesideTheDiver, // the same, the creatures kept off the diver's own row
    OverAFloor,     // `up` rows above him and his own, over a floor of rock under him
};

struct Troupe {
    const char* name;
    std::uint64_t seed;
    Cave cave;
    int across, up, down;
    // None: one creature of every behaviour the factory builds, on every other tile.
    std::vector<Member> cast = {};
    // Times the record's toughness.
    int toughness = 1;
    // The meeting, at both screen sizes: turns to and fro, screenshots at its start and end,
    // what it must show, and what must hold once its last turn has settled.
    int meetTurns = 12;
    const char* firstShot = nullptr;
    const char* lastShot = nullptr;
    std::vector<Sight> sights = {};
    void (*afterMeeting)(CreatureDive&) = nullptr;
    // The seeded turns: every `harpoonEvery`th tap a harpoon shot at one of them, the troupe
    // placed again when fewer than `keepAtLeast` are left.
    int soakTurns = 1000;
    int harpoonEvery = 0;
    int keepAtLeast = 3;
    int settleLimit = 600;
};

void PrintTo(const Troupe* t, std::ostream* out) {
    *out << t->name;
}

struct CreatureDive : divetest::CaveDiveWorld {
    CreatureDive() : CaveDiveWorld(0) {}

    struct Placed {
        std::weak_ptr<game::Actor> actor;
        TileNode* start;
    };

    const Troupe* troupe = nullptr;
    TileNode* home = nullptr;
    std::vector<TileNode*> cave;
    std::vector<Placed> members;
    std::set<std::string> behaviours;
    std::vector<bool> seen;
    bool watching = false;

    // The troupe's dive and cave, with nobody in it yet.
    void openDive(const Troupe& t, int w, int h) {
        troupe = &t;
        seed = t.seed;
        startDive(w, h);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        home = player().mapNode();
        switch (t.cave) {
        case Cave::Around:
            cave = openCave(t.across, t.up, t.down);
            break;
        case Cave::BesideTheDiver: {
            cave = openCave(t.across, t.up, t.down);
            const double row = home->pos.y;
            std::erase_if(cave, [row](const TileNode* tile) { return tile->pos.y == row; });
            break;
        }
        case Cave::OverAFloor:
            openCaveOverAFloor(t.across, t.up);
            break;
        }
        seen.assign(t.sights.size(), false);
    }

    // Breaks the rock `across` either side of the diver and `up` rows above him, as far up as
    // the grid reaches; the row under him is left as the floor.
    void openCaveOverAFloor(int across, int up) {
        TileNode* row = home;
        int rows = 0;
        while (rows < up && step(row, N) != nullptr) {
            row = step(row, N);
            ++rows;
        }
        for (int r = 0; r <= rows && row != nullptr; ++r) {
            TileNode* t = step(row, W, across);
            for (int c = 0; c < 2 * across + 1 && t != nullptr; ++c) {
                if (t->isSolid) {
                    t->destroy(false);
                }
                t = step(t, E);
            }
            row = step(row, S);
        }
        TileNode* floor = step(step(home, S), W, across);
        for (int c = 0; c < 2 * across + 1 && floor != nullptr; ++c) {
            floor->isSolid = true;
            floor = step(floor, E);
        }
        game::Game::tileLayer1->viewportMoved();
    }

    void start(const Troupe& t, int w, int h) {
        openDive(t, w, h);
        if (!::testing::Test::HasFatalFailure()) {
            populate();
        }
    }

    void placeMember(const game::DataRecord& source, TileNode* tile, const Member& m) {
        const int shift = m.wide ? Main::tileWidth : 0;
        game::Creature* c = place(source, static_cast<int>(tile->pos.x) - shift,
                                  static_cast<int>(tile->pos.y) - shift);
        if (c == nullptr) {
            return;
        }
        c->toughness *= troupe->toughness;
        if (m.hunting) {
            c->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
        }
        members.push_back(
            {std::static_pointer_cast<game::Actor>(c->shared_from_this()), c->originTile});
        behaviours.insert(source.text("behaviour"));
    }

    void populate() {
        if (troupe->cast.empty()) {
            everyKind();
            return;
        }
        for (const Member& m : troupe->cast) {
            TileNode* tile = nullptr;
            if (m.tile >= 0) {
                tile = static_cast<std::size_t>(m.tile) < cave.size() ? cave[m.tile] : nullptr;
            } else {
                tile = step(step(home, N, m.north), m.east < 0 ? W : E, std::abs(m.east));
            }
            const game::DataRecord* source = hub->creatureData()->getParamsByName(m.name);
            EXPECT_NE(source, nullptr) << m.name;
            if (source != nullptr && tile != nullptr) {
                placeMember(*source, tile, m);
            }
        }
    }

    // The first record of each behaviour, on every other tile of the cave so that the movers
    // have room.
    void everyKind() {
        std::set<std::string> tried;
        std::size_t slot = 0;
        const std::size_t free = cave.size();
        for (const auto& [name, record] : hub->creatureData()->lookUp) {
            if (!tried.insert(record->text("behaviour")).second || slot >= free) {
                continue;
            }
            const std::size_t before = members.size();
            placeMember(*record, cave[(slot * 2) % free + (slot * 2 / free) % 2], Member{});
            slot += members.size() > before;
        }
    }

    template <class T> std::vector<T*> inPlay() const {
        std::vector<T*> out;
        for (const Placed& m : members) {
            if (auto a = m.actor.lock(); a && !a->isRemove) {
                if (auto* t = dynamic_cast<T*>(a.get())) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }

    // Every creature of the dive, the world's own as well.
    static int creaturesInTheDive() {
        int n = 0;
        for (const auto& actor : game::Game::actorMan->actors()) {
            n += dynamic_cast<game::Creature*>(actor.get()) != nullptr;
        }
        return n;
    }

    std::string sized(const std::string& shot) const {
        return shot + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    }

    // One frame, with a look for what the meeting must show.
    void frame() override {
        ticks(1);
        if (!watching) {
            return;
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Sight& sight = troupe->sights[i];
            if (!seen[i] && sight.seen(*this)) {
                seen[i] = true;
                if (sight.shot != nullptr) {
                    screenshot(sized(sight.shot));
                }
            }
        }
    }
};

bool drifted(CreatureDive& d) {
    for (const auto& m : d.members) {
        if (auto a = m.actor.lock(); a && a->originTile != m.start) {
            return true;
        }
    }
    return false;
}

bool puffed(CreatureDive& d) {
    for (auto* fish : d.inPlay<game::CreaturePufferfish>()) {
        if (fish->isPuffed && fish->animState == game::CreaturePufferfish::ANIMSTATE_IDLE) {
            return true;
        }
    }
    return false;
}

bool slammed(CreatureDive& d) {
    for (auto* mutoid : d.inPlay<game::CreatureMutoid>()) {
        if (mutoid->animState == game::CreatureMutoid::ANIMSTATE_ATTACK &&
            mutoid->dualSprite().frame() == 3) {
            return true;
        }
    }
    return false;
}

bool beamed(CreatureDive& d) {
    for (auto* droid : d.inPlay<game::CreatureAtlantisDroid>()) {
        if (droid->isBeamUp()) {
            EXPECT_GT(droid->beamHolder()->numChildren(), 0);
            return true;
        }
    }
    return false;
}

void noBeamOutlivesTheAttack(CreatureDive& d) {
    d.settle(d.troupe->settleLimit);
    ASSERT_FALSE(d.inPlay<game::CreatureAtlantisDroid>().empty());
    for (auto* droid : d.inPlay<game::CreatureAtlantisDroid>()) {
        EXPECT_FALSE(droid->isBeamUp()) << "no beam outlives the attack";
    }
}

// Sanitizer builds look for memory faults, which a fifth of the run meets as well; the whole run
// there would take most of the CI's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int EVERY_KIND_TURNS = 1000;
#else
constexpr int EVERY_KIND_TURNS = 5000;
#endif

const Troupe JELLYFISH{
    .name = "JellyfishAndAProbe",
    .seed = 25,
    .cave = Cave::Around,
    .across = 3,
    .up = 2,
    .down = 0,
    .cast = {{.name = "Jelly_Small_Pink", .tile = 0},
             {.name = "Jelly_Tall_Moon", .tile = 2},
             {.name = "Jelly_Small_Glow", .tile = 4},
             {.name = "Jelly_Tall_Box", .tile = 8},
             {.name = "Jelly_Small_Pink", .tile = 10},
             {.name = "Probe_TypeB", .tile = 6}},
    .meetTurns = 12,
    .lastShot = "creatures-dive",
    .sights = {{nullptr, "the jellyfish drift", drifted}},
    .soakTurns = 2000,
    .settleLimit = 400,
};

// The shark, both long fish and the four tangs over a cave 13 tiles wide and five rows high,
// the diver on its fourth row.
const Troupe FISH{
    .name = "SharkLongFishAndTangs",
    .seed = 31,
    .cave = Cave::Around,
    .across = 6,
    .up = 3,
    .down = 1,
    .cast = {{.name = "Shark_Reef", .tile = 0},
             {.name = "LongFish_Manta", .tile = 8},
             {.name = "LongFish_Angler", .tile = 35},
             {.name = "Tang_Blue", .tile = 19},
             {.name = "Tang_Coral", .tile = 24},
             {.name = "Tang_Banner", .tile = 31},
             {.name = "Tang_Angler", .tile = 54}},
    .meetTurns = 16,
    .firstShot = "fish-dive-start",
    .lastShot = "fish-dive",
    .soakTurns = 1000,
    .harpoonEvery = 4,
};

// Twenty times as tough, so that the puff and the slam come before they fall.
const Troupe HEAVY{
    .name = "PufferfishCrabsAndAMutoid",
    .seed = 25,
    .cave = Cave::OverAFloor,
    .across = 5,
    .up = 3,
    .down = 0,
    .cast = {{.name = "Puffer_Spotted", .east = -1, .north = 1, .wide = true},
             {.name = "Puffer_Spiny", .east = -4, .north = 1, .wide = true},
             {.name = "Crab_Sand", .east = -5},
             {.name = "Crab_Spikey", .east = 5},
             {.name = "Mutoid_Green", .east = 3, .north = 1, .wide = true, .hunting = true}},
    .toughness = 20,
    .meetTurns = 24,
    .firstShot = "creatures-heavy-meet",
    .sights = {{"creatures-heavy-puff", "the diver next to the pufferfish sets it off", puffed},
               {"creatures-heavy-slam", "the hunting mutoid reaches him and slams", slammed}},
    .soakTurns = 500,
};

const Troupe EVERY_KIND{
    .name = "EveryKind",
    .seed = 32,
    .cave = Cave::BesideTheDiver,
    .across = 4,
    .up = 2,
    .down = 1,
    .meetTurns = 12,
    .firstShot = "creatures-kinds-all",
    .sights = {{"creatures-kinds-beam", "the droid sees the diver across the open cave", beamed}},
    .afterMeeting = noBeamOutlivesTheAttack,
    .soakTurns = EVERY_KIND_TURNS,
    .harpoonEvery = 5,
    .keepAtLeast = 4,
};

const Troupe* const TROUPES[] = {&JELLYFISH, &FISH, &HEAVY, &EVERY_KIND};

class TroupeMeeting
    : public CreatureDive,
      public ::testing::WithParamInterface<std::tuple<const Troupe*, std::pair<int, int>>> {};

TEST_P(TroupeMeeting, TheyMeetTheDiverShowWhatTheyDoAndNeverHoldUpATurn) {
    const auto& [t, size] = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(*t, size.first, size.second));
    if (t->cast.empty()) {
        EXPECT_TRUE(behaviours.contains(game::ActorDef::BEHAVIOUR_CREATUREATLANTISDROID));
        EXPECT_TRUE(behaviours.contains(game::ActorDef::BEHAVIOUR_REFINERYCORE));
    } else {
        ASSERT_EQ(members.size(), t->cast.size()) << "every one of the cast has its place";
    }
    for (auto* c : inPlay<game::Creature>()) {
        EXPECT_EQ(c->renderObject->parent(), game::Game::midground) << c->name.value_or("");
    }
    TileNode* away = step(home, E);
    ASSERT_NE(away, nullptr);
    if (t->firstShot != nullptr) {
        ticks(2);
        screenshot(sized(t->firstShot));
    }
    watching = true;
    for (int turn = 0; turn < t->meetTurns; ++turn) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        tapTile(player().mapNode() == home ? away : home);
        ASSERT_TRUE(settle(t->settleLimit)) << "turn " << turn << " waits on:\n" << waitingOn();
        if (game().isDiveComplete()) {
            break;
        }
    }
    watching = false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i]) << t->sights[i].what;
    }
    if (t->lastShot != nullptr) {
        ticks(6);
        screenshot(sized(t->lastShot));
    }
    if (t->afterMeeting != nullptr) {
        t->afterMeeting(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Troupes, TroupeMeeting,
                         ::testing::Combine(::testing::ValuesIn(TROUPES),
                                            ::testing::Values(std::pair{960, 640},
                                                              std::pair{1920, 1080})),
                         [](const auto& info) {
                             const Troupe* t = std::get<0>(info.param);
                             const auto size = std::get<1>(info.param);
                             return std::string(t->name) + "_" + std::to_string(size.first) + "x" +
                                    std::to_string(size.second);
                         });

class TroupeTurns : public CreatureDive, public ::testing::WithParamInterface<const Troupe*> {};

TEST_P(TroupeTurns, TheirSeededTurnsNeverWaitOnACreature) {
    const Troupe& t = *GetParam();
    ASSERT_NO_FATAL_FAILURE(start(t, 960, 640));
    TileNode* away = step(home, E);
    ASSERT_NE(away, nullptr);
    const auto first = turns().turnCount();
    int taps = 0;
    platform::TraceCapture lines;
    while (turns().turnCount() - first < t.soakTurns && taps < 2 * t.soakTurns) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        if (static_cast<int>(inPlay<game::Creature>().size()) < t.keepAtLeast) {
            populate();
        }
        if (game().isPaused()) {
            ASSERT_TRUE(closePausingPopUp()) << "paused with no pop-up to close";
        }
        ++taps;
        // A step to the other tile (a creature in the way may keep him where he is), or a shot.
        const TileNode* target = player().mapNode() == home ? away : home;
        std::string aimedAt = "a step";
        if (t.harpoonEvery > 0 && taps % t.harpoonEvery == 0) {
            for (auto* c : inPlay<game::Creature>()) {
                if (c->originTile != nullptr) {
                    target = c->originTile;
                    aimedAt = "a shot at " + c->actorDef->behaviour + " " + c->name.value_or("");
                    break;
                }
            }
        }
        tapTile(target);
        ASSERT_TRUE(settle(t.settleLimit)) << "tap " << taps << " (" << aimedAt << ") waits on:\n"
                                           << waitingOn();
        ASSERT_FALSE(game().isDiveComplete()) << "tap " << taps;
    }
    EXPECT_GE(turns().turnCount() - first, t.soakTurns);
    // Every report belonged to a turn.
    EXPECT_FALSE(lines.contains(game::TurnManager::NOT_PROCESSING));
}

INSTANTIATE_TEST_SUITE_P(Troupes, TroupeTurns, ::testing::ValuesIn(TROUPES),
                         [](const auto& info) { return std::string(info.param->name); });

TEST_F(CreatureDive, AHarpoonedJellyfishLosesToughnessThroughTheDiveAndDiesAtItsHitsEnd) {
    ASSERT_NO_FATAL_FAILURE(openDive(JELLYFISH, 960, 640));
    game::Creature* jelly = place("Jelly_Small_Glow", cave[0]);
    ASSERT_NE(jelly, nullptr);
    auto keep = std::static_pointer_cast<game::Actor>(jelly->shared_from_this());
    const int bonus = Main::playerStats->creatureBonus();
    jelly->toughness = 1;
    platform::random().gameplay().script({0.5, 0.5, 0.5, 0.5});
    jelly->attacked();
    platform::random().gameplay().clearScript();
    EXPECT_LE(jelly->toughness, 0) << "the dive took the harpoon's damage off at once";
    EXPECT_TRUE(jelly->isHitAnim);
    ticks(30);
    EXPECT_TRUE(jelly->isRemove);
    EXPECT_EQ(Main::playerStats->creatureBonus() - bonus, jelly->stats().coinValue);
    EXPECT_EQ(creaturesInTheDive(), 0);
}

TEST_F(CreatureDive, ADefeatedSharkThatNeverBitGivesTheSurpriseAndDropsOneToThreeNamedItems) {
    ASSERT_NO_FATAL_FAILURE(openDive(FISH, 960, 640));
    game::Creature* shark = place("Shark_Reef", cave[0]);
    ASSERT_NE(shark, nullptr);
    auto keep = std::static_pointer_cast<game::Actor>(shark->shared_from_this());
    const int surprise = Main::achievementMan->getIdByName("Shark_Surprise");
    ASSERT_GE(surprise, 0);
    const double before = Main::achievementMan->getAchievementProgress(surprise);
    auto lootNames = [] {
        std::vector<std::string> names;
        for (const auto& actor : game::Game::actorMan->actors()) {
            if (dynamic_cast<game::FloatingLoot*>(actor.get()) != nullptr) {
                names.push_back(actor->name.value_or(""));
            }
        }
        return names;
    };
    const size_t lootBefore = lootNames().size();
    const int bonus = Main::playerStats->creatureBonus();
    shark->toughness = 1;
    platform::random().gameplay().script({0.5, 0.5, 0.5, 0.5});
    shark->attacked();
    platform::random().gameplay().clearScript();
    ASSERT_LE(shark->toughness, 0);
    ticks(30);
    EXPECT_TRUE(shark->isRemove);
    EXPECT_EQ(Main::playerStats->creatureBonus() - bonus, shark->stats().coinValue);
    EXPECT_EQ(Main::achievementMan->getAchievementProgress(surprise), 100) << before;
    const auto names = lootNames();
    EXPECT_GE(names.size() - lootBefore, 1u);
    EXPECT_LE(names.size() - lootBefore, 3u);
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_NE(names[i], names[j]) << "each drop has its own instance name";
        }
    }
}

TEST_F(CreatureDive, SharkBuffsSwitchTheDiversBuffsOnBeforeEveryHarpoonOnAShark) {
    ASSERT_NO_FATAL_FAILURE(openDive(FISH, 960, 640));
    Main::inventory->unlockShip("Whaler");
    Main::inventory->buyShip("Whaler", true);
    ASSERT_TRUE(Main::inventory->equipShip("Whaler"));
    ASSERT_EQ(Main::inventory->activeShipPerk(), std::optional<std::string>("SharkBuffs"));
    game::Creature* shark = place("Shark_Reef", cave[0]);
    ASSERT_NE(shark, nullptr);
    ASSERT_EQ(game().attBuffLeft(), 0);
    shark->toughness = 100;
    platform::random().gameplay().script({0.5, 0.5, 0.5, 0.5});
    shark->attacked();
    platform::random().gameplay().clearScript();
    EXPECT_GT(game().attBuffLeft(), 0);
    EXPECT_GT(game().defBuffLeft(), 0);
    EXPECT_TRUE(shark->isAgro());
}

} // namespace
