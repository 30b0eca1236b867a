// A long seeded dive played by random taps as a player makes them: paths over open water, blocks
// beside the diver, chests and creatures (placed near him from time to time so that he meets
// them), the supply tray, the emergency delivery, and pauses through the back key. The air is
// topped up so that the dive never ends. After every turn the dive must stand sound; after its
// end nothing it drew may outlive it. SALTVANE_SOAK_TURNS sets the number of turns (1,000
// unless set); SALTVANE_SOAK_SEED the seed.
#include "support/CaveDiveWorld.h"

#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/creatures/Creature.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HUDTools.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/utils/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using divetest::CaveDiveWorld;
using game::TileNode;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end != nullptr && *end == '\0' && value > 0 ? value : fallback;
}

constexpr std::uint32_t BACK_KEY = 16777238;
// Creatures of several kinds: ones that swim, ones that walk the floor, a fighter that chases.
const char* const CREATURES[] = {"Shark_Reef",   "Puffer_Spotted",   "Crab_Sand",
                                 "Mutoid_Green", "Jelly_Small_Glow", "Crab_Spikey"};
const char* const CHESTS[] = {"PirateChest"};
// Trace lines that only a fault writes.
const char* const ERROR_LINES[] = {"FAILING SAFE",   "not registered", "not recognised",
                                   "Missing symbol", "unknown symbol", "write failed"};
constexpr std::int32_t AIR_CAPACITY = 100000;
// Placed actors beyond this many alive wait until some are gone.
constexpr int MAX_PLACED_ALIVE = 10;

struct SoakDive : CaveDiveWorld {
    SoakDive() : CaveDiveWorld(envNumber("SALTVANE_SOAK_SEED", 7)) {}

    std::mt19937 pick;
    std::vector<std::weak_ptr<platform::DisplayObject>> artSeen;
    std::set<const platform::DisplayObject*> artNoted;
    std::weak_ptr<game::Game> diveSeen;
    int chestsPlaced = 0;
    std::map<std::string, int> done;
    std::unique_ptr<platform::TraceCapture> traces;
    platform::ListenerScope airScope;
    // The music the audio module may hold: two of the largest tracks, one fading beside the
    // other. And what it held after the first fifth of the turns, and at the end.
    std::size_t musicBound = 0;
    std::size_t musicEarly = 0;

    void TearDown() override {
        platform::SoundMixer::shared().followClock(false);
        CaveDiveWorld::TearDown();
    }

    // Every music track opened alone, as the audio module counts what it holds.
    static std::size_t largestMusicTrack() {
        std::size_t largest = 0;
        for (const auto& entry : Main::audio->audioItems()) {
            if (entry->type != vorn::utils::AudioManager::AUDIO_MUSIC) {
                continue;
            }
            const std::size_t before = platform::Sound::bytesHeld().streamed;
            if (auto sound = platform::Sound::fromFile(entry->fileName)) {
                largest = std::max(largest, platform::Sound::bytesHeld().streamed - before);
            }
        }
        return largest;
    }

    game::HUDManager& hud() const { return *Main::hudMan; }
    void key(std::uint32_t code, bool down) { stage->queueKey(down, code); }

    std::uint32_t roll(std::uint32_t n) { return n == 0 ? 0 : pick() % n; }

    static bool inView(const TileNode* t) {
        const game::Viewport& v = *game::Game::viewPort;
        return t != nullptr && t->pos.x >= v.x && t->pos.y >= v.y &&
               t->pos.x + Main::tileWidth <= v.x + v.width &&
               t->pos.y + Main::tileHeight <= v.y + v.height;
    }

    // A tile under a random point of the screen, open or solid as asked; null after some tries.
    TileNode* tileOnScreen(bool solid) {
        const game::Viewport& v = *game::Game::viewPort;
        for (int tries = 0; tries < 40; ++tries) {
            const double x = v.x + roll(static_cast<std::uint32_t>(v.width));
            const double y = v.y + roll(static_cast<std::uint32_t>(v.height));
            TileNode* t =
                game::Game::getTileAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            if (t != nullptr && t->isSolid == solid && inView(t)) {
                return t;
            }
        }
        return nullptr;
    }

    TileNode* solidNeighbour() {
        TileNode* here = player().mapNode();
        std::vector<TileNode*> sides;
        for (int dir : {TileNode::NORTH, TileNode::EAST, TileNode::SOUTH, TileNode::WEST}) {
            TileNode* t = here ? here->leaves[dir] : nullptr;
            if (t != nullptr && t->isSolid && inView(t)) {
                sides.push_back(t);
            }
        }
        return sides.empty() ? nullptr : sides[roll(static_cast<std::uint32_t>(sides.size()))];
    }

    void tapObject(const platform::DisplayObject& object) {
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }

    // An actor the tap can reach: one of the tap or fight lists drawn on the screen.
    game::Actor* actorOnScreen() {
        std::vector<game::Actor*> reachable;
        for (auto* list : {&game::Game::actorMan->tapList, &game::Game::actorMan->fightList}) {
            for (game::Actor* a : *list) {
                if (a != nullptr && !a->isRemove && a->renderObject &&
                    a->renderObject->stage() != nullptr && inView(a->originTile)) {
                    reachable.push_back(a);
                }
            }
        }
        return reachable.empty() ? nullptr
                                 : reachable[roll(static_cast<std::uint32_t>(reachable.size()))];
    }

    int liveActors() const {
        int n = 0;
        for (const auto& a : game::Game::actorMan->actors()) {
            n += !a->isRemove;
        }
        return n;
    }

    // A creature or a chest two or three tiles from the diver, its tile broken open.
    void placeNearDiver() {
        if (liveActors() >= MAX_PLACED_ALIVE) {
            return;
        }
        TileNode* t = player().mapNode();
        const int dir = roll(2) == 0 ? TileNode::EAST : TileNode::WEST;
        for (int i = 0, n = 2 + static_cast<int>(roll(2)); i < n && t != nullptr; ++i) {
            t = t->leaves[dir];
        }
        if (t == nullptr || !inView(t) || t == player().mapNode()) {
            return;
        }
        if (t->isSolid) {
            t->destroy(false);
            game::Game::tileLayer1->viewportMoved();
        }
        if (roll(3) == 0) {
            placeChest(t);
        } else {
            place(CREATURES[roll(std::size(CREATURES))], t);
        }
    }

    void placeChest(TileNode* t) {
        const std::string table = CHESTS[roll(std::size(CHESTS))];
        const game::DataRecord* entry = Main::actorData->getParamsByName(table);
        ASSERT_NE(entry, nullptr) << table;
        auto props = std::make_shared<game::TextMap>();
        if (entry->properties) {
            *props = *entry->properties;
        }
        auto def = std::make_shared<game::ActorDef>(
            static_cast<std::int32_t>(t->pos.x + Main::tileWidth * 0.1),
            static_cast<std::int32_t>(t->pos.y + Main::tileHeight * 0.35), 0.0, table, "actor",
            entry->fields.at("asset"), entry->fields.at("behaviour"), entry->fields.at("type"),
            std::stoi(entry->fields.at("toughness")), props, game::ActorDef::LAYER_FOREGROUND, 0,
            false, false);
        def->instanceName = "Soak_Chest_" + std::to_string(++chestsPlaced);
        t->addActor(def);
        game::Game::actorMan->spawnWorldActor(def);
    }

    static std::shared_ptr<platform::DisplayObject>
    findNamed(const platform::DisplayObjectContainer& in, const std::string& name) {
        for (const auto& child : in.children()) {
            if (child->name() == name) {
                return child;
            }
            if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(child.get())) {
                if (auto found = findNamed(*c, name)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    // The tray opened if it is collapsed, then one of its boosts, with one of each to spend.
    void useTray() {
        game::HUDTools* tray = hud().tools();
        if (tray == nullptr) {
            return;
        }
        for (const char* supply : {"Air", "Att", "Def"}) {
            if (Main::inventory->getSupplyCount(supply) == 0) {
                const std::string s = supply;
                s == "Air"   ? Main::inventory->addAirBoost()
                : s == "Att" ? Main::inventory->addAttackBuff()
                             : Main::inventory->addDefenceBuff();
            }
        }
        tray->refreshAir();
        tray->refreshAtt();
        tray->refreshDef();
        if (tray->isCollapsed()) {
            if (auto arrow = findNamed(*tray, "ArrowButton")) {
                tapObject(*arrow);
                ticks(20);
            }
        }
        const char* slots[] = {"AirIcon", "AttIcon", "DefIcon"};
        auto button = tray->part(slots[roll(3)], "Button");
        if (button && button->visible() && button->stage() != nullptr) {
            tapObject(*button);
        }
    }

    // The back key pauses under the pause screen; after a while it resumes.
    void pauseAndResume() {
        key(BACK_KEY, true);
        key(BACK_KEY, false);
        ticks(10 + static_cast<int>(roll(40)));
        if (game().isPaused() && hub->screen() != nullptr) {
            key(BACK_KEY, true);
            key(BACK_KEY, false);
        }
        ticks(40);
    }

    // Paused by the back key, a torpedo launched as the emergency screen's button sends it.
    void emergencyDelivery() {
        Main::inventory->addEmergencyAir();
        Main::inventory->addEmergencyAttBuff();
        Main::inventory->addEmergencyDefBuff();
        key(BACK_KEY, true);
        key(BACK_KEY, false);
        ticks(20);
        if (!game().isPaused()) {
            return;
        }
        const char* launches[] = {"Emergency launch air", "Emergency launch attack",
                                  "Emergency launch defence"};
        vorn::framework::ScreenEvent click(vorn::framework::ScreenEvent::BUTTON_CLICKED,
                                           launches[roll(3)]);
        hub->dispatchEvent(click);
    }

    // Presses OK or Next on whatever pop-up holds the dive paused; the pause screen is left by
    // the back key.
    bool unblock() {
        if (closeMissionPopUp(120)) {
            return true;
        }
        for (const auto* button : {&hud().popUpOkButton(), &hud().popUpNextButton()}) {
            if (*button && (*button)->visible() && (*button)->stage() != nullptr) {
                tapObject(**button);
                ticks(5);
                return true;
            }
        }
        if (hub->screen() != nullptr) {
            key(BACK_KEY, true);
            key(BACK_KEY, false);
            ticks(40);
            return true;
        }
        return false;
    }

    // Frames until the turn is over and the diver rests. A chain of turns (a long path, a tough
    // block drilled stroke by stroke) may take long; only `stall` frames in which no turn ends
    // count as a wait.
    bool settleTurn(int stall, int limit = 30000) {
        int blocked = 0;
        int still = 0;
        std::int64_t seen = turns().turnCount();
        for (int i = 0; i < limit && still < stall; ++i) {
            if (Main::gameModule == nullptr || game().isDiveComplete()) {
                return true;
            }
            if (game().isPaused()) {
                if (!unblock() && ++blocked > 300) {
                    return false;
                }
                continue;
            }
            if (!turns().isProcessingTurn() && player().isAtRest() && !game().isControlFrozen()) {
                return true;
            }
            ticks(1);
            if (turns().turnCount() != seen) {
                seen = turns().turnCount();
                still = 0;
            } else {
                ++still;
            }
        }
        return false;
    }

    void noteArt() {
        for (const auto& a : game::Game::actorMan->actors()) {
            if (a->renderObject && artNoted.insert(a->renderObject.get()).second) {
                artSeen.push_back(a->renderObject);
            }
        }
    }

    std::string miningText() {
        const TileNode* t = player().miningTile();
        if (t == nullptr) {
            return "";
        }
        std::ostringstream out;
        out << " at a tile at " << t->pos.x << "," << t->pos.y << " (id " << t->id << ", "
            << (t->isSolid ? "solid" : "open") << ", hit points " << t->hitPoints << ")";
        const TileNode* here = player().mapNode();
        if (here != nullptr) {
            out << " from " << here->pos.x << "," << here->pos.y;
        }
        return out.str();
    }

    std::string lastLines(std::size_t n) const {
        const auto lines = traces->lines();
        std::string out;
        for (std::size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) {
            out += lines[i] + "\n";
        }
        return out;
    }

    // What must hold between turns.
    void checkTurn(int turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const TileNode* here = player().mapNode();
        ASSERT_NE(here, nullptr);
        EXPECT_FALSE(here->isSolid)
            << "the diver stands in rock at " << here->pos.x << "," << here->pos.y;
        EXPECT_GE(hud().currAir(), 0);
        for (const std::string& line : traces->lines()) {
            for (const char* fault : ERROR_LINES) {
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
            }
        }
        traces->clear();
        EXPECT_LE(platform::Sound::bytesHeld().streamed, musicBound) << "bytes of music held";
        std::set<const game::Actor*> live;
        for (const auto& a : game::Game::actorMan->actors()) {
            live.insert(a.get());
            if (!a->isRemove && a->renderObject) {
                EXPECT_NE(a->renderObject->stage(), nullptr)
                    << a->name.value_or("?") << " is listed but not drawn";
            }
        }
        const std::pair<const char*, const std::vector<game::Actor*>*> lists[] = {
            {"screen", &game::Game::actorMan->screenList},
            {"tap", &game::Game::actorMan->tapList},
            {"update", &game::Game::actorMan->updateList},
            {"collide", &game::Game::actorMan->collideList},
            {"fight", &game::Game::actorMan->fightList}};
        for (const auto& [name, list] : lists) {
            for (const game::Actor* a : *list) {
                EXPECT_TRUE(live.count(a) == 1) << "the " << name << " list holds a gone actor";
            }
        }
    }

    void play(int turns) {
        traces = std::make_unique<platform::TraceCapture>();
        startDive(960, 640);
        ASSERT_NE(Main::gameModule, nullptr);
        // No device pulls the mixer here: it keeps the test's time, as in a headless run, so
        // that sounds end and music that faded out lets go of its samples.
        platform::SoundMixer::shared().followClock(true);
        platform::SoundMixer::shared().pumpOnFrames(*stage);
        ASSERT_NE(Main::audio, nullptr);
        musicBound = 2 * largestMusicTrack();
        ASSERT_GT(musicBound, 0u);
        // Every frame starts with full air, whatever the taps between frames did; the tank is
        // made large, as a shark's bash beside the diver takes its strength once for every
        // listed tile near him, more than a whole plain tank in one frame.
        hud().setMaxAir(AIR_CAPACITY);
        hub->addEventListener(
            platform::Event::ENTER_FRAME,
            [](platform::Event&) {
                if (Main::hudMan != nullptr && Main::gameModule != nullptr &&
                    !Main::gameModule->isDiveComplete()) {
                    Main::hudMan->setCurrAir(Main::hudMan->maxAir());
                }
            },
            airScope);
        diveSeen = std::static_pointer_cast<game::Game>(game().shared_from_this());
        pick.seed(static_cast<std::mt19937::result_type>(seed));
        for (int turn = 1; turn <= turns; ++turn) {
            hud().setCurrAir(hud().maxAir());
            const std::uint32_t r = roll(100);
            std::string what;
            if (r < 40) {
                what = "path";
                if (TileNode* t = tileOnScreen(false)) {
                    tapTile(t);
                }
            } else if (r < 62) {
                what = "block";
                if (TileNode* t = solidNeighbour()) {
                    tapTile(t);
                } else if (TileNode* o = tileOnScreen(false)) {
                    tapTile(o);
                }
            } else if (r < 82) {
                what = "actor";
                if (game::Actor* a = actorOnScreen()) {
                    tapObject(*a->renderObject);
                }
            } else if (r < 90) {
                what = "place";
                placeNearDiver();
            } else if (r < 95) {
                what = "tray";
                useTray();
            } else if (r < 98) {
                what = "pause";
                pauseAndResume();
            } else {
                what = "emergency";
                emergencyDelivery();
            }
            ++done[what];
            noteArt();
            if (!settleTurn(900)) {
                FAIL() << "turn " << turn << " (" << what
                       << ") never ended: " << (game().isPaused() ? "paused, " : "")
                       << (game::Game::turnMan->isProcessingTurn() ? "a turn runs, " : "")
                       << (player().isAtRest() ? "" : "the diver moves, ")
                       << (game().isControlFrozen() ? "the controls are frozen, " : "")
                       << "the diver " << player().behaviourState() << miningText()
                       << "; waiting on:\n"
                       << waitingOn() << "the last lines:\n"
                       << lastLines(20);
            }
            ASSERT_NE(Main::gameModule, nullptr) << "the dive ended at turn " << turn;
            ASSERT_FALSE(game().isDiveComplete())
                << "the dive ended at turn " << turn << " (" << what << "), air " << hud().currAir()
                << "; the last lines:\n"
                << lastLines(30);
            checkTurn(turn);
            if (turn == turns / 5) {
                musicEarly = platform::Sound::bytesHeld().streamed;
            }
            if (::testing::Test::HasFailure()) {
                FAIL() << "stopped at turn " << turn << " (" << what << ")";
            }
        }
        std::ostringstream summary;
        for (const auto& [what, n] : done) {
            summary << what << " " << n << "  ";
        }
        using Stats = utils::PlayerStats;
        const auto count = [](Stats::Counter c) { return Main::playerStats->thisDive(c); };
        const int shots = count(Stats::PLAYER_NORMAL_HITS) + count(Stats::PLAYER_CRITICAL_HITS) +
                          count(Stats::PLAYER_MISSES);
        summary << "| blocks mined " << count(Stats::BLOCKS_MINED) << ", shots " << shots
                << ", chests " << count(Stats::NORMAL_CHESTS_OPENED) << ", loot "
                << count(Stats::LOOT_ITEMS_COLLECTED) << ", air boosts "
                << count(Stats::AIR_BOOSTERS_USED) << ", depth " << count(Stats::MAX_DEPTH);
        RecordProperty("actions", summary.str());
        std::cout << "soak: " << turns << " turns: " << summary.str() << "\n";
        std::cout << "soak: music held " << musicEarly << " bytes after " << turns / 5 << " turns, "
                  << platform::Sound::bytesHeld().streamed << " at the end (at most " << musicBound
                  << ")\n";
        // A long soak that never drilled, fought or opened a chest tested none of it.
        if (turns >= 500) {
            EXPECT_GT(count(Stats::BLOCKS_MINED), 0);
            EXPECT_GT(shots, 0);
            EXPECT_GT(count(Stats::NORMAL_CHESTS_OPENED), 0);
            EXPECT_GT(count(Stats::LOOT_ITEMS_COLLECTED), 0);
        }

        // The end: once the hub has handed over, nothing of the dive is drawn or kept.
        game().endDive();
        for (int i = 0; i < 900 && Main::gameModule != nullptr; ++i) {
            if (game().isPaused()) {
                unblock();
            }
            ticks(1);
        }
        ASSERT_EQ(Main::gameModule, nullptr) << "the dive never handed over";
        ticks(2);
        EXPECT_TRUE(diveSeen.expired()) << "the dive outlived its hand-over";
        int kept = 0;
        for (const auto& art : artSeen) {
            kept += !art.expired();
        }
        EXPECT_EQ(kept, 0) << "of " << artSeen.size() << " actors' art, some outlived the dive";
    }
};

TEST_F(SoakDive, RandomTapsKeepTheDiveSoundTurnAfterTurnAndLeaveNothingBehind) {
    play(static_cast<int>(envNumber("SALTVANE_SOAK_TURNS", 1000)));
}

} // namespace
