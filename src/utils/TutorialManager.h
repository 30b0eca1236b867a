// Decides when a hint may show during a dive: each step once per profile, ordinary hints at
// least 18 turns apart, and steps dropped after enough reasons within one dive.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "utils/HintStepReporter.h"
#include "utils/ProfileService.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace utils {

class SaveProxy;
class DiveLink;
class PlayerStats;

class TutorialManager : public platform::EventDispatcher,
                        public HintStepReporter,
                        public ProfileService {
public:
    static inline const std::string KEY_COMPLETED_STEPS = "CompletedTutorialSteps";
    static constexpr std::int32_t MIN_TURNS_BETWEEN_ALERTS = 18;
    static constexpr std::int32_t DEFAULT_CANCEL_THRESHOLD = 3;

    // The step ids; each also names the radio message that shows it.
    static inline const std::string STARTING_OUT = "tutorial_start";
    static inline const std::string MINING = "tutorial_drill";
    static inline const std::string FIRST_CREATURE = "tutorial_creatures";
    static inline const std::string NORMAL_CHEST = "tutorial_chests";
    static inline const std::string LOCKED_CHEST_NO_KEY = "tutorial_lockedchests";
    static inline const std::string LOCKED_CHEST_WITH_KEY = "tutorial_usingkeys";
    static inline const std::string LOCKED_CHEST_GIVE_KEY = "tutorial_givekey";
    static inline const std::string CLAM = "tutorial_clams";
    static inline const std::string FOUND_KEY = "tutorial_foundkey";
    static inline const std::string FOUND_CRATE_AIR = "tutorial_foundair";
    static inline const std::string FOUND_CRATE_DEF = "tutorial_founddefence";
    static inline const std::string FOUND_CRATE_ATT = "tutorial_foundattack";
    static inline const std::string FOUND_CRATE_SUPER_BOOST = "tutorial_foundsuperboost";
    static inline const std::string FOUND_CRATE_TURBO_BOOST = "tutorial_foundturboboost";
    static inline const std::string AIR_USAGE = "tutorial_air";
    static inline const std::string LOW_AIR_WITH_SUPPLIES = "tutorial_useairboost";
    static inline const std::string LOW_AIR_GIVE_SUPPLY = "tutorial_giveairboost";
    static inline const std::string PLAYER_HIT_WITH_SUPPLIES = "tutorial_usedefenceboost";
    static inline const std::string PLAYER_HIT_GIVE_SUPPLY = "tutorial_givedefenceboost";
    static inline const std::string PLAYER_ATTACK_WITH_SUPPLIES = "tutorial_useattackboost";
    static inline const std::string PLAYER_ATTACK_GIVE_SUPPLY = "tutorial_giveattackboost";
    static inline const std::string MINES = "tutorial_mines";
    static inline const std::string COLLECTABLES = "tutorial_collectable";
    static inline const std::string MISSIONS = "tutorial_missions";
    static inline const std::string SUPPLIES = "tutorial_supplies";
    static inline const std::string UPGRADES = "tutorial_upgrading";
    static inline const std::string SHIPS_AND_SUITS = "tutorial_suitsandships";
    static inline const std::string SHARK = "tutorial_shark";
    static inline const std::string LANTERN = "tutorial_lantern";
    static inline const std::string GESTURES = "tutorial_noswipe";
    static inline const std::string REFINERYCORE = "tutorial_refinery";
    static inline const std::string MESSAGEBOTTLE = "tutorial_messagebottle";
    static inline const std::string TORPEDOS = "tutorial_torpedos";

    // Every step above, once: the list the data checks walk.
    static inline const std::array STEPS{STARTING_OUT,
                                         MINING,
                                         FIRST_CREATURE,
                                         NORMAL_CHEST,
                                         LOCKED_CHEST_NO_KEY,
                                         LOCKED_CHEST_WITH_KEY,
                                         LOCKED_CHEST_GIVE_KEY,
                                         CLAM,
                                         FOUND_KEY,
                                         FOUND_CRATE_AIR,
                                         FOUND_CRATE_DEF,
                                         FOUND_CRATE_ATT,
                                         FOUND_CRATE_SUPER_BOOST,
                                         FOUND_CRATE_TURBO_BOOST,
                                         AIR_USAGE,
                                         LOW_AIR_WITH_SUPPLIES,
                                         LOW_AIR_GIVE_SUPPLY,
                                         PLAYER_HIT_WITH_SUPPLIES,
                                         PLAYER_HIT_GIVE_SUPPLY,
                                         PLAYER_ATTACK_WITH_SUPPLIES,
                                         PLAYER_ATTACK_GIVE_SUPPLY,
                                         MINES,
                                         COLLECTABLES,
                                         MISSIONS,
                                         SUPPLIES,
                                         UPGRADES,
                                         SHIPS_AND_SUITS,
                                         SHARK,
                                         LANTERN,
                                         GESTURES,
                                         REFINERYCORE,
                                         MESSAGEBOTTLE,
                                         TORPEDOS};

    // Keeps the proxy, starts with no cancel counts and loads.
    explicit TutorialManager(SaveProxy& saveState);

    // The running dive (steps are shown only while one runs and is not over) and the source
    // of the dive's turn count. Either may be unset: no dive, turn 0.
    void setDiveLink(const DiveLink* link) { dive = link; }
    void setStats(const PlayerStats* stats) { this->stats = stats; }

    // Reloads the completed steps; the per-dive counts stay.
    void init() override;
    // A new dive: the first request passes the spacing and every cancel count starts again.
    void startDive();
    // True when accepted: the step is then completed and "step triggered" has been sent.
    bool triggerStep(const std::string& stepId, bool forceDisplay = false,
                     std::int32_t locationId = -1);
    // Counts a reason to drop the step; it completes (without showing) once the count in this
    // dive passes the threshold, or at once with a threshold below 2.
    void cancelStep(const std::string& stepId, int threshold) override;
    void cancelStep(const std::string& stepId) { cancelStep(stepId, DEFAULT_CANCEL_THRESHOLD); }
    bool isStepCompleted(const std::string& stepId) const;

    const std::vector<std::string>& completedSteps() const { return completed; }

    void dispose();

private:
    void complete(const std::string& stepId);
    std::int32_t currentTurn() const;

    SaveProxy& saveState;
    const DiveLink* dive = nullptr;
    const PlayerStats* stats = nullptr;
    std::vector<std::string> completed;
    std::map<std::string, std::int32_t> cancelCounts;
    std::int32_t lastTurn = -2 * MIN_TURNS_BETWEEN_ALERTS;
};

} // namespace utils
