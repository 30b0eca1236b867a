// The dive's air, buffs and supplies over the real hub and tables: the capacity, air spent with
// its hints, the tray's boosts and their ten results, the four combat results, the ship perks'
// gifts with their take-back (also across a dive that never ended) and the emergency torpedo.
#include "support/DiveHarness.h"

#include "game/actors/Actor.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Player.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/SkullEffect.h"
#include "game/effects/SparkEffect.h"
#include "game/effects/SupplyTorpedoExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDTools.h"
#include "game/world/TileNode.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace divetest {
namespace {

using game::CombatEvent;
using game::CombatManager;
using game::Game;
using game::HUDManager;
using utils::InventoryManager;

// The dive with its pop texts and hint requests recorded on their way out.
class RecordingDive : public Game {
public:
    using Game::Game;
    // One request for a pop text, with the arguments as the dive passed them. Requests are kept in
    // call order, so pops.back() is the text of the latest event.
    struct Pop {
        std::int32_t x, y;
        std::string text;
        std::uint32_t colour;
        std::string icon;
    };
    std::vector<Pop> pops;
    std::vector<std::string> hints;

    // Tells whether a hint was requested at any time since the dive began or since the test last
    // cleared the list.
    bool asked(const std::string& step) const {
        return std::find(hints.begin(), hints.end(), step) != hints.end();
    }

protected:
    // Records first and then calls the base, so the dive goes on as it would without the recorder.
    void addPopText(std::int32_t x, std::int32_t y, const std::string& text, std::uint32_t colour,
                    const std::string& icon) override {
        pops.push_back({x, y, text, colour, icon});
        Game::addPopText(x, y, text, colour, icon);
    }
    // Notes what the dive asks for, before the base decides what to do with it. A step asked for
    // twice is therefore listed twice.
    void requestHint(const std::string& stepId) override {
        hints.push_back(stepId);
        Game::requestHint(stepId);
    }
};

// A creature of a kind, in a tile.
class Creature : public game::Actor {
public:
    explicit Creature(std::string kind) : kind(std::move(kind)) {}
    // The kind is what the dive's statistics count a defeat under, so a test finds it again as the
    // key "shark".
    std::optional<std::string> type() const override { return kind; }
    std::string kind;
};

// The order matters in these tests: start the hub, set up the profile (ship, suit, supplies), then
// begin the dive, because the ship's gifts are handed out as the dive starts. Tests that need the
// diver's tile settle first.
struct AirBuffsTest : DiveHarness {
    std::shared_ptr<RecordingDive> dive;

    InventoryManager& inventory() const { return *Main::inventory; }
    utils::PlayerStats& stats() const { return *Main::playerStats; }
    game::HUDTools& tray() const { return *hud().tools(); }

    // Has to be called with the hub up and before begin(). The ship is unlocked first, so that
    // equipping it can succeed.
    void useShip(const std::string& ship) {
        inventory().unlockShip(ship);
        ASSERT_TRUE(inventory().equipShip(ship));
    }

    // The hub started over a new profile: the cases of a table share the test's folder.
    void startFresh() {
        // The hub is stopped before its files are deleted and started only when the folder is
        // empty, so the new one finds no old profile. The folder itself stays.
        stopHub();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::filesystem::remove_all(entry.path());
        }
        startHub();
    }

    // The hub is up (the profile can be set), then the dive starts over it.
    void startHubFirst() {
        // Does nothing when the hub is already running, so begin() works both after a prepared
        // profile and on its own.
        if (!hub) {
            startHub();
        }
    }
    RecordingDive& begin() {
        startHubFirst();
        dive = startOwnDive<RecordingDive>();
        return *dive;
    }
    // Past the fade-in, with the diver standing in a tile.
    void settle() {
        // Runs at least 101 ticks, then stops as soon as the diver has a tile and is at rest, and
        // gives up after 400. The tile is tested before isAtRest is asked.
        for (int i = 0; i < 400 && !(i > 100 && dive->player()->mapNode() != nullptr &&
                                     dive->player()->isAtRest());
             ++i) {
            ticks(1);
        }
        ASSERT_NE(dive->player()->mapNode(), nullptr);
    }

    std::shared_ptr<Creature> creature(std::int32_t toughness = 5) {
        auto made = std::make_shared<Creature>("shark");
        made->toughness = toughness;
        // The diver has to have a tile by now, so settle() comes first. The creature's tile is two
        // to the left, which keeps the texts shown over it apart from those over the diver.
        const game::TileNode* home = dive->player()->mapNode();
        made->originTile = Game::getTileAt(home->pos.x - 2 * Main::tileWidth, home->pos.y);
        return made;
    }
    void send(const std::string& type, std::int32_t damage,
              const std::shared_ptr<game::Actor>& target, bool isCritical = false) {
        // The result goes straight to the combat manager with the damage given, so no shot or roll
        // is involved. The two buff flags are read at this moment, which is why a result sent
        // after a buff has ended gets plain texts.
        const game::Player& diver = *dive->player();
        CombatEvent event(type, damage, isCritical, target, diver.isAttBuff, diver.isDefBuff);
        Game::combatMan->dispatchEvent(event);
    }
    template <class E> std::size_t effects() const {
        std::size_t n = 0;
        for (const auto& effect : Game::vfxMan->activeEffects()) {
            // Adds 1 for each active effect that is an E or derived from it. An effect that has
            // finished is no longer counted, so the tests compare without running ticks in
            // between.
            n += dynamic_cast<const E*>(effect.get()) != nullptr;
        }
        return n;
    }
};

TEST_F(AirBuffsTest, TheCapacityAddsTheSuitsTruncatedShareAndAnAirBoostAQuarterOfIt) {
    struct Case {
        std::int32_t level;
        std::string suit;
        std::int32_t capacity; // level's air + the suit's share, truncated
        std::int32_t boost;    // a quarter of it, truncated
    };
    // The suit's share is added and cut first, then the quarter is taken and cut: Brass at level 3
    // gives 195.5, so 195, and a quarter of that, 48.75, gives 48.
    const Case cases[] = {
        {1, "Pants", 100, 25},
        {2, "Shipwrecked", 136, 34}, // 130 + 6.5
        {2, "Pants", 130, 32},       // 32.5
        {3, "Brass", 195, 48},       // 170 + 25.5; 48.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suit + " at level " + std::to_string(c.level));
        startFresh();
        inventory().addCoins(100000);
        // The upgrades are bought one level after another from 2 up; at level 1 the loop does not
        // run and the starting air is tested.
        for (std::int32_t level = 2; level <= c.level; ++level) {
            ASSERT_TRUE(inventory().buyUpgrade(InventoryManager::UPGRADE_TYPE_AIR, level, true));
        }
        inventory().unlockSuit(c.suit);
        ASSERT_TRUE(inventory().equipSuit(c.suit));
        inventory().addAirBoost();
        inventory().addAirBoost();
        RecordingDive& d = begin();
        ASSERT_EQ(hud().maxAir(), c.capacity);
        EXPECT_EQ(hud().currAir(), c.capacity);
        // Never beyond the capacity.
        d.useAir(c.boost / 2);
        // In the first row 12 of 100 are spent, and 88 plus a boost of 25 would make 113. The
        // result stays at 100.
        tray().onAirTap();
        EXPECT_EQ(hud().currAir(), c.capacity);
        // Leaves a single unit, so the whole boost fits below the capacity and its exact size
        // shows: 1 + 25 = 26 in the first row.
        d.useAir(c.capacity - 1);
        tray().onAirTap();
        EXPECT_EQ(hud().currAir(), 1 + c.boost);
        EXPECT_EQ(stats().thisDive(utils::PlayerStats::AIR_BOOSTERS_USED), 2);
        stopHub();
    }
}

TEST_F(AirBuffsTest, SpendingAirAsksForItsHintsAndEndsTheDiveAtZero) {
    RecordingDive& d = begin();
    const std::int32_t capacity = hud().maxAir();
    // With a capacity of 100 this spends 49 and leaves 51, one above half. The next unit brings it
    // to 50 and with it the hint.
    d.useAir(capacity / 2 - 1);
    EXPECT_FALSE(d.asked("tutorial_air"));
    d.useAir(1);
    EXPECT_TRUE(d.asked("tutorial_air"));
    // Below ten with no boost held: a new player is not offered a free one.
    d.useAir(hud().currAir() - 10);
    EXPECT_FALSE(d.asked("tutorial_useairboost"));
    d.useAir(1);
    EXPECT_FALSE(d.asked("tutorial_useairboost"));
    EXPECT_FALSE(d.asked("tutorial_giveairboost"));
    inventory().addAirBoost();
    // Spending nothing still runs the checks. With 9 left and a boost now held, the reminder to
    // use it is requested.
    d.useAir(0);
    EXPECT_TRUE(d.asked("tutorial_useairboost"));
    EXPECT_FALSE(d.isDiveComplete());
    // Past zero: nothing below it, the dive complete for the statistics, the spending reported.
    const std::int32_t spentBefore = stats().thisDive(utils::PlayerStats::AIR_USED);
    d.useAir(50);
    EXPECT_EQ(hud().currAir(), 0);
    EXPECT_TRUE(d.isDiveComplete());
    EXPECT_TRUE(stats().isCompletedDive());
    // The statistic rises by 1, although 50 were asked for and 9 were left: it does not add up the
    // units of air.
    EXPECT_EQ(stats().thisDive(utils::PlayerStats::AIR_USED), spentBefore + 1);
}

TEST_F(AirBuffsTest, AFreeBoostIsOfferedOnlyToPlayersWithEnoughDivesWhoNeverUsedOne) {
    struct Case {
        int divesCompleted;
        bool air, defence, attack; // the hints offering a free boost of that kind
    };
    // The rows fix the start of the air offer at exactly three dives. The defence offer begins
    // somewhere from four to seven, the attack offer somewhere from eight to ten.
    const Case cases[] = {
        {2, false, false, false},
        {3, true, false, false},
        {7, true, true, false},
        {10, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.divesCompleted) + " dives completed");
        // The folder is emptied here without startFresh(), because that would start the hub again
        // before the settings file is written.
        stopHub();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::filesystem::remove_all(entry.path());
        }
        const std::string record =
            R"({"settingMute": false, "customSettings": {"DivesCompleted": ")" +
            std::to_string(c.divesCompleted) + R"("}})";
        // The file has to be in place before begin(), which starts the hub. The count is stored as
        // text, hence the quotes around the number.
        std::ofstream(dir.path() / "Settings.json") << record;
        RecordingDive& d = begin();
        // Makes sure the prepared record was really read, since the expected hints depend on it.
        ASSERT_EQ(stats().diveCount(), c.divesCompleted);
        settle();
        auto shark = creature();
        // Leaves 9, just below the ten at which the air boost comes up. The two results that
        // follow give the defence and the attack boost their occasion.
        d.useAir(hud().currAir() - 9);
        send(CombatManager::PLAYER_RECEIVED_DAMAGE, 1, shark);
        send(CombatManager::CREATURE_RECEIVED_DAMAGE, 1, shark);
        EXPECT_EQ(d.asked("tutorial_giveairboost"), c.air);
        EXPECT_EQ(d.asked("tutorial_givedefenceboost"), c.defence);
        EXPECT_EQ(d.asked("tutorial_giveattackboost"), c.attack);
        // A player holding boosts is reminded to use them instead.
        inventory().addAirBoost();
        inventory().addDefenceBuff();
        inventory().addAttackBuff();
        // Cleared so that the comparison below sees only the second round, in which the three
        // boosts are held.
        d.hints.clear();
        send(CombatManager::PLAYER_RECEIVED_DAMAGE, 1, shark);
        send(CombatManager::PLAYER_MISSES, 0, shark);
        // The whole list is compared, order included: the hit asks for the air hints and then the
        // defence reminder, the miss for the attack reminder. No offer of a free boost may be
        // among them.
        EXPECT_EQ(d.hints, (std::vector<std::string>{"tutorial_air", "tutorial_useairboost",
                                                     "tutorial_usedefenceboost",
                                                     "tutorial_useattackboost"}));
    }
}

TEST_F(AirBuffsTest, AHitForMoreThanTheAirLeftEndsTheDiveAndRecordsTheCreatureOnce) {
    RecordingDive& d = begin();
    settle();
    auto shark = creature();
    d.useAir(hud().currAir() - 3);
    // Counted beforehand, because bubbles may already be rising; only the two that the hits add
    // are expected.
    const std::size_t bubbles = effects<game::BubbleEffect>();
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 5, shark);
    // Three were left and the hit takes five: the air stops at 0 and does not become -2.
    EXPECT_EQ(hud().currAir(), 0);
    EXPECT_TRUE(d.isDiveComplete());
    // A later blow on a diver without air names no creature.
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 4, shark);
    const auto& defeats = stats().thisDive(utils::PlayerStats::DEFEATED_BY_CREATURES);
    ASSERT_EQ(defeats.size(), 1u);
    EXPECT_EQ(defeats.at("shark"), 1);
    // Each hit shows its damage over the diver's tile and bursts bubbles.
    const game::TileNode* tile = d.player()->mapNode();
    ASSERT_EQ(d.pops.size(), 2u);
    // The text shows the full damage of the blow, not the 3 units it could still take.
    EXPECT_EQ(d.pops[0].text, "-5");
    EXPECT_EQ(d.pops[0].x, tile->pos.x + Main::tileWidth / 2);
    EXPECT_EQ(d.pops[0].y, tile->pos.y);
    EXPECT_EQ(d.pops[0].colour, Game::PLAYER_DAMAGE_COLOUR);
    EXPECT_EQ(d.pops[0].icon, "");
    EXPECT_EQ(effects<game::BubbleEffect>(), bubbles + 2);
}

TEST_F(AirBuffsTest, TheDefenceBuffWearsOnHitsOnlyAndABoostSpentWhileItRunsRestartsIt) {
    RecordingDive& d = begin();
    settle();
    auto shark = creature();
    // One boost to switch the buff on and a second to spend while it is still running.
    for (int i = 0; i < 2; ++i) {
        inventory().addDefenceBuff();
    }
    tray().onDefTap();
    EXPECT_TRUE(d.player()->isDefBuff);
    EXPECT_EQ(d.defBuffLeft(), Game::BUFF_DURATION);
    // The tray shows how much of the buff is worn, in percent: 0 with ten results left, 10 with
    // nine, 100 when it is over.
    EXPECT_EQ(tray().defProgress(), 0);
    EXPECT_EQ(stats().thisDive(utils::PlayerStats::DEFENCE_BUFFS_USED), 1);
    // A miss shows over the diver in the buff's colour and wears nothing.
    send(CombatManager::CREATURE_MISSES, 0, shark);
    EXPECT_EQ(d.defBuffLeft(), Game::BUFF_DURATION);
    ASSERT_EQ(d.pops.size(), 1u);
    EXPECT_EQ(d.pops[0].text, "MISS");
    EXPECT_EQ(d.pops[0].colour, Game::PLAYER_DEF_COLOUR);
    EXPECT_EQ(d.pops[0].icon, "DefBuffIcon");
    // A hit for 0 shows "0", costs no air and still wears the buff.
    const std::int32_t air = hud().currAir();
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    EXPECT_EQ(hud().currAir(), air);
    EXPECT_EQ(d.pops.back().text, "0");
    EXPECT_EQ(d.defBuffLeft(), 9);
    EXPECT_EQ(tray().defProgress(), 10);
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 2, shark, true);
    // The word is placed before the number, and the buff's icon stays for a critical hit too.
    EXPECT_EQ(d.pops.back().text, "CRITICAL! -2");
    EXPECT_EQ(d.pops.back().icon, "DefBuffIcon");
    EXPECT_EQ(tray().defProgress(), 20);
    // Spent again while it runs: ten more results from here.
    tray().onDefTap();
    EXPECT_EQ(d.defBuffLeft(), Game::BUFF_DURATION);
    EXPECT_EQ(tray().defProgress(), 0);
    // Nine hits leave one result, so the buff is still on; the hit after the loop is the tenth and
    // ends it.
    for (int i = 0; i < 9; ++i) {
        send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    }
    EXPECT_TRUE(d.player()->isDefBuff);
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    EXPECT_FALSE(d.player()->isDefBuff);
    EXPECT_EQ(tray().defProgress(), 100);
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    // A further hit after the end does not push the counter below 0.
    EXPECT_EQ(d.defBuffLeft(), 0);
    // Without the buff the texts are plain.
    EXPECT_EQ(d.pops.back().colour, Game::PLAYER_DAMAGE_COLOUR);
    EXPECT_EQ(d.pops.back().icon, "");
}

TEST_F(AirBuffsTest, TheDiversShotsWearTheAttackBuffAndMarkTheCreature) {
    RecordingDive& d = begin();
    settle();
    auto shark = creature(5);
    // Texts about the creature appear over its originTile and not over the diver, so this tile
    // gives the expected position.
    const game::TileNode* home = shark->originTile;
    ASSERT_NE(home, nullptr);
    inventory().addAttackBuff();
    tray().onAttTap();
    EXPECT_TRUE(d.player()->isAttBuff);
    EXPECT_EQ(stats().thisDive(utils::PlayerStats::ATTACK_BUFFS_USED), 1);

    send(CombatManager::PLAYER_MISSES, 0, shark);
    ASSERT_EQ(d.pops.size(), 1u);
    EXPECT_EQ(d.pops[0].text, "MISS");
    EXPECT_EQ(d.pops[0].colour, 0xDEC124u);
    EXPECT_EQ(d.pops[0].x, home->pos.x + Main::tileWidth / 2);
    EXPECT_EQ(d.pops[0].y, home->pos.y);
    EXPECT_EQ(effects<game::SparkEffect>(), 1u);
    // A miss by the diver wears the attack buff, 10 to 9, whereas the defence buff is worn by hits
    // only.
    EXPECT_EQ(d.attBuffLeft(), 9);

    send(CombatManager::CREATURE_RECEIVED_DAMAGE, 3, shark);
    // The damage comes off the creature's own toughness: 5 - 3 = 2. No skull appears while some is
    // left.
    EXPECT_EQ(shark->toughness, 2);
    EXPECT_EQ(d.pops.back().text, "-3");
    EXPECT_EQ(d.pops.back().colour, Game::PLAYER_ATT_COLOUR);
    EXPECT_EQ(d.pops.back().icon, "AttBuffIcon");
    EXPECT_EQ(effects<game::SparkEffect>(), 2u);
    EXPECT_EQ(effects<game::SkullEffect>(), 0u);
    EXPECT_EQ(d.attBuffLeft(), 8);
    EXPECT_EQ(tray().attProgress(), 20);

    // The blow that takes the last toughness adds a skull.
    send(CombatManager::CREATURE_RECEIVED_DAMAGE, 2, shark, true);
    EXPECT_EQ(shark->toughness, 0);
    EXPECT_EQ(d.pops.back().text, "CRITICAL! -2");
    EXPECT_EQ(effects<game::SkullEffect>(), 1u);

    // A creature's blows wear no attack buff; the buff ends on its tenth result.
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 1, shark);
    send(CombatManager::CREATURE_MISSES, 0, shark);
    // The miss and two hits took the counter from 10 to 7. The two results of the creature that
    // follow leave it there.
    EXPECT_EQ(d.attBuffLeft(), 7);
    for (int i = 0; i < 7; ++i) {
        send(CombatManager::CREATURE_RECEIVED_DAMAGE, 0, shark);
    }
    EXPECT_FALSE(d.player()->isAttBuff);
    EXPECT_EQ(tray().attProgress(), 100);
    send(CombatManager::CREATURE_RECEIVED_DAMAGE, 0, shark);
    // The counter stays at 0 after the end, and the creature's text goes back to the plain colour
    // without an icon.
    EXPECT_EQ(d.attBuffLeft(), 0);
    EXPECT_EQ(d.pops.back().colour, Game::CREATURE_DAMAGE_COLOUR);
    EXPECT_EQ(d.pops.back().text, "0");
    EXPECT_EQ(d.pops.back().icon, "");
    // No boost held: the reminder is not asked for.
    EXPECT_FALSE(d.asked("tutorial_useattackboost"));
}

TEST_F(AirBuffsTest, ActivateBuffsSwitchesOnOnlyWhatIsOffAndCountsNoBoost) {
    RecordingDive& d = begin();
    settle();
    auto shark = creature();
    inventory().addAttackBuff();
    tray().onAttTap();
    // Two misses wear the running attack buff to 8, so a restart by activateBuffs() would show as
    // 10.
    send(CombatManager::PLAYER_MISSES, 0, shark);
    send(CombatManager::PLAYER_MISSES, 0, shark);
    d.activateBuffs();
    // Still 8: unlike a boost spent from the tray, this call leaves a running buff alone. The
    // defence buff was off and starts with the full ten.
    EXPECT_EQ(d.attBuffLeft(), 8);
    EXPECT_EQ(d.defBuffLeft(), Game::BUFF_DURATION);
    EXPECT_TRUE(d.player()->isDefBuff);
    EXPECT_EQ(tray().defProgress(), 0);
    // The single attack buff in the statistics is the one spent from the tray; the defence buff
    // switched on here adds nothing.
    EXPECT_EQ(stats().thisDive(utils::PlayerStats::ATTACK_BUFFS_USED), 1);
    EXPECT_EQ(stats().thisDive(utils::PlayerStats::DEFENCE_BUFFS_USED), 0);
}

TEST_F(AirBuffsTest, AutoDefenceSwitchesTheBuffOnOnceAtATenthOfTheAir) {
    startHubFirst();
    useShip("Tug");
    RecordingDive& d = begin();
    settle();
    auto shark = creature();
    const std::int32_t capacity = hud().maxAir();
    // A buff already running is started again from ten.
    inventory().addDefenceBuff();
    tray().onDefTap();
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    ASSERT_EQ(d.defBuffLeft(), 8);
    // Leaves one unit more than a tenth, 11 of 100 for example, and nothing happens. The next unit
    // reaches the tenth and triggers the ship's defence.
    d.useAir(hud().currAir() - capacity / 10 - 1);
    EXPECT_FALSE(d.isBonusDefUsed());
    EXPECT_EQ(d.defBuffLeft(), 8);
    d.useAir(1);
    EXPECT_TRUE(d.isBonusDefUsed());
    EXPECT_EQ(d.defBuffLeft(), Game::BUFF_DURATION);
    EXPECT_EQ(tray().defProgress(), 0);
    // The 1 comes from the boost spent at the start; the ship's own defence is not counted as a
    // boost.
    EXPECT_EQ(stats().thisDive(utils::PlayerStats::DEFENCE_BUFFS_USED), 1);
    // Once a dive.
    send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
    d.useAir(1);
    // The last hit wore the buff to 9. A second trigger would have put it back to 10.
    EXPECT_EQ(d.defBuffLeft(), 9);
}

// The same dive with the real decoder, so that a played sound gets a channel.
struct BuffSoundsTest : AirBuffsTest {
    // This function hides the one of the base fixture, so the base set-up has to be called here by
    // hand before the decoder is installed.
    static void SetUpTestSuite() {
        AirBuffsTest::SetUpTestSuite();
        platform::SdlAudioOutput::installWavDecoder();
    }
    // The buff sounds started by `action`, each as often as it started, in the order below.
    static std::vector<std::string> soundsOf(const std::function<void()>& action) {
        static const char* const ids[] = {"use air buff", "use att buff", "use def buff"};
        auto counts = [] {
            std::vector<int> n;
            for (const char* id : ids) {
                // Counts the channels now playing the given sound. A channel without an entry has
                // no id to compare and is passed over.
                n.push_back(static_cast<int>(
                    std::count_if(Main::audio->activeChannels().begin(),
                                  Main::audio->activeChannels().end(), [id](const auto& c) {
                                      return c->audioEntryRef && c->audioEntryRef->id == id;
                                  })));
            }
            return n;
        };
        // The sounds are found by comparing the channels before and after the action, so the
        // action has to be short: a sound that starts and ends within it would not be seen.
        const auto before = counts();
        action();
        const auto after = counts();
        std::vector<std::string> started;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // A sound from an earlier step may end during the action and make the difference
            // negative. It is held at 0, since a negative count cannot be inserted.
            started.insert(started.end(), std::max(0, after[i] - before[i]), ids[i]);
        }
        return started;
    }
};

TEST_F(BuffSoundsTest, EachBoostAndEachBuffSwitchedOnPlaysItsOwnSoundOnce) {
    startHubFirst();
    useShip("Tug"); // AutoDefence
    RecordingDive& d = begin();
    settle();
    auto shark = creature();
    inventory().addAirBoost();
    inventory().addAttackBuff();
    inventory().addDefenceBuff();
    using Sounds = std::vector<std::string>;
    EXPECT_EQ(soundsOf([&] { tray().onAirTap(); }), Sounds{"use air buff"});
    EXPECT_EQ(soundsOf([&] { tray().onAttTap(); }), Sounds{"use att buff"});
    EXPECT_EQ(soundsOf([&] { tray().onDefTap(); }), Sounds{"use def buff"});
    EXPECT_EQ(soundsOf([&] { d.activateBuffs(); }), Sounds{}) << "both are on already";
    // Ten hits wear the defence buff out while the attack buff stays on, so that the next call has
    // just one to switch on. The sounds of this step are not looked at.
    soundsOf([&] {
        for (int i = 0; i < Game::BUFF_DURATION; ++i) {
            send(CombatManager::PLAYER_RECEIVED_DAMAGE, 0, shark);
        }
    });
    ASSERT_FALSE(d.player()->isDefBuff);
    EXPECT_EQ(soundsOf([&] { d.activateBuffs(); }), Sounds{"use def buff"})
        << "only the buff that was off";
    // The ship's defence at a tenth of the air, while the buff is on.
    const std::int32_t capacity = hud().maxAir();
    // Spends down to exactly a tenth. The defence buff is already running, and its restart by the
    // ship is still heard.
    EXPECT_EQ(soundsOf([&] { d.useAir(hud().currAir() - capacity / 10); }), Sounds{"use def buff"});
    ASSERT_TRUE(d.isBonusDefUsed());
    EXPECT_EQ(soundsOf([&] { d.useAir(1); }), Sounds{}) << "once a dive";
}

TEST_F(AirBuffsTest, TheFreeAirBoostIsKeptWhenAnyAirBoostWasUsedAndTakenBackOtherwise) {
    struct Case {
        std::string name;
        std::int32_t held;   // air boosts held before the dive
        bool useOne;         // the player spends one from the tray
        std::int32_t during; // held during the dive, before any is used
        std::int32_t after;  // held when the dive has ended
    };
    // The first two rows both end with 2, by different ways: in one the gift is taken back from 3,
    // in the other one boost is spent and nothing is taken. With 9 held there is no room, so no
    // gift is given.
    const Case cases[] = {
        {"not used", 2, false, 3, 2},
        {"used", 2, true, 3, 2},
        {"no room", 9, false, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFresh();
        // Comes after startFresh(), which would wipe the choice of ship, and before the dive,
        // which hands out the gift.
        useShip("Wood");
        for (std::int32_t i = 0; i < c.held; ++i) {
            inventory().addAirBoost();
        }
        RecordingDive& d = begin();
        EXPECT_EQ(inventory().getSupplyCount("Air"), c.during);
        EXPECT_EQ(d.isBonusAirHeld(), c.held < 9);
        if (c.useOne) {
            tray().onAirTap();
            // Spending any air boost settles the gift: it no longer counts as held, and its
            // pending entry goes at once and not at the end of the dive.
            EXPECT_FALSE(d.isBonusAirHeld());
            EXPECT_TRUE(inventory().pendingGifts().empty());
        }
        d.endDive();
        EXPECT_EQ(inventory().getSupplyCount("Air"), c.after);
        EXPECT_TRUE(inventory().pendingGifts().empty());
        // A second end takes nothing more.
        d.endDive();
        EXPECT_EQ(inventory().getSupplyCount("Air"), c.after);
        stopHub();
    }
}

TEST_F(AirBuffsTest, SupplyTorpedoesGivesNoneOfAKindHeldAndALaunchedGiftIsKept) {
    startHubFirst();
    useShip("Ferry");
    // The player already owns an air torpedo, so the ship adds only the attack and the defence
    // one.
    inventory().addEmergencyAir();
    RecordingDive& d = begin();
    settle();
    EXPECT_EQ(inventory().emergencyAirCount(), 1);
    EXPECT_EQ(inventory().emergencyAttBuffCount(), 1);
    EXPECT_EQ(inventory().emergencyDefBuffCount(), 1);
    EXPECT_FALSE(d.isBonusTorpedoHeld("Air"));
    EXPECT_TRUE(d.isBonusTorpedoHeld("Att"));
    EXPECT_TRUE(d.isBonusTorpedoHeld("Def"));

    // The hub spends the torpedo, freezes the HUD and the controls; the cut-scene ends.
    ASSERT_TRUE(inventory().launchEmergencyAttBuff());
    hud().freeze();
    d.freezeControls();
    d.launchSupplyTorpedo("Att");
    // A launched gift is no longer held, so the end of the dive has nothing of this kind to take
    // back.
    EXPECT_FALSE(d.isBonusTorpedoHeld("Att"));
    EXPECT_TRUE(d.player()->paused());
    EXPECT_EQ(effects<game::SupplyTorpedoExplodeEffect>(), 1u);
    EXPECT_FALSE(d.player()->isAttBuff);
    // The delivery plays over 38 updates (it whitens, then fades); then the dive is handed back
    // and the boost applied.
    ticks(37);
    // One update before the end everything is still held: the HUD is frozen and the boost has not
    // been applied.
    EXPECT_TRUE(hud().isFrozen());
    EXPECT_FALSE(d.player()->isAttBuff);
    ticks(1);
    EXPECT_FALSE(hud().isFrozen());
    EXPECT_FALSE(d.isControlFrozen());
    EXPECT_FALSE(d.player()->paused());
    EXPECT_TRUE(d.player()->isAttBuff);
    EXPECT_EQ(d.attBuffLeft(), Game::BUFF_DURATION);

    d.launchSupplyTorpedo("Bananas");
    // A kind that does not exist changes nothing, so the defence torpedo is still held as a gift.
    EXPECT_TRUE(d.isBonusTorpedoHeld("Def"));
    d.endDive();
    // The player's own air torpedo stays, the attack one was spent, and the unused defence gift is
    // taken back.
    EXPECT_EQ(inventory().emergencyAirCount(), 1);
    EXPECT_EQ(inventory().emergencyAttBuffCount(), 0);
    EXPECT_EQ(inventory().emergencyDefBuffCount(), 0);
    EXPECT_TRUE(inventory().pendingGifts().empty());
}

TEST_F(AirBuffsTest, TheGiftsOfADiveDroppedWithoutItsEndAreTakenBackByTheNextStartUp) {
    startHubFirst();
    useShip("Ferry");
    inventory().addAirBoost();
    // The player's own defence torpedo keeps the ship from giving one, so only the air and the
    // attack torpedo are listed as pending.
    inventory().addEmergencyDefBuff();
    begin();
    ticks(2);
    EXPECT_EQ(inventory().pendingGifts(),
              (std::vector<std::string>{InventoryManager::GIFT_AIR_TORPEDO,
                                        InventoryManager::GIFT_ATTACK_TORPEDO}));
    // The program goes down mid-dive: the dive never ends.
    ASSERT_FALSE(dive->isDiveComplete());
    // The dive is dropped without endDive(), so the gifts are still in the inventory and listed as
    // pending when the hub stops.
    dive.reset();
    stopHub();
    startHub();
    // The start-up removes exactly the listed gifts. The defence torpedo and the air boost were
    // the player's own and are still there.
    EXPECT_EQ(inventory().emergencyAirCount(), 0);
    EXPECT_EQ(inventory().emergencyAttBuffCount(), 0);
    EXPECT_EQ(inventory().emergencyDefBuffCount(), 1);
    EXPECT_EQ(inventory().getSupplyCount("Air"), 1);
    EXPECT_TRUE(inventory().pendingGifts().empty());
}

TEST_F(AirBuffsTest, AKeyUsedShowsItsPopTextAtTheTraysKey) {
    for (const bool skeleton : {false, true}) {
        SCOPED_TRACE(skeleton ? "skeleton key" : "plain key");
        startFresh();
        if (skeleton) {
            useShip("Galleon");
        }
        RecordingDive& d = begin();
        hud().dispatchEvent(HUDManager::KEY_USED);
        ASSERT_EQ(d.pops.size(), 1u);
        const platform::Point at = hud().keyPopPos();
        // The tray gives its key's place on the screen, while pop texts are placed in the world.
        // The view's offset is added for that, and the sum is cut to whole pixels.
        EXPECT_EQ(d.pops[0].x, static_cast<std::int32_t>(at.x + Game::viewPort->x));
        EXPECT_EQ(d.pops[0].y, static_cast<std::int32_t>(at.y + Game::viewPort->y));
        // A plain key shows "-1" beside its icon; with the skeleton key the icon stands without a
        // text.
        EXPECT_EQ(d.pops[0].text, skeleton ? "" : "-1");
        EXPECT_EQ(d.pops[0].icon, skeleton ? "SkeletonKeyIcon" : "KeyIcon");
        EXPECT_EQ(d.pops[0].colour, 0xDEC124u);
        stopHub();
    }
}

} // namespace
} // namespace divetest
