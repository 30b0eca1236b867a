// Every achievement's progress in percent, the points earned, one "complete" event per
// achievement, and its unlock on the game service while the player is signed in.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "utils/AchievementReporter.h"
#include "utils/GameServiceLink.h"
#include "utils/ProfileService.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {
// Declares the service that turns progress reports into saved percentages, points, events and
// unlocks. A reporter looks up an id by link name, then sets a percentage for that id; everything
// that follows from completion happens inside that second call. The constructor loads the save,
// while the inventory and the game service link are handed over afterwards through setters. Until
// the inventory is set, the rank pass in forceGCSync() completes nothing.
class AchievementsData;
}

namespace utils {

class SaveProxy;
class InventoryManager;

// Owns neither the save proxy, the table nor the inventory: all three are held by reference or
// pointer and must outlive their use here.
class AchievementManager : public platform::EventDispatcher,
                           public AchievementReporter,
                           public ProfileService {
public:
    // The whole list is stored under this one key; with another text, init() would not find the
    // progress saved before.
    static inline const std::string KEY_PROGRESS = "AchievementsProgress";

    // The goals of the counting achievements.
    static constexpr std::int32_t COIN_SPEND_AMOUNT = 1000000;
    static constexpr std::int32_t COIN_OWN_AMOUNT = 1000000;
    // Progress is set in percent, so a count has to be divided by its goal first: 2 of 5 is 40.
    // Both are integers, so convert to double before dividing, or 2 / 5 gives 0.
    static constexpr std::int32_t MISSION_COMPLETE_AMOUNT = 5;
    static constexpr std::int32_t DIVE_COMPLETE_AMOUNT = 5;
    static constexpr std::int32_t PEARL_AMOUNT = 20;
    static constexpr std::int32_t GOLD_PEARL_AMOUNT = 20;
    static constexpr std::int32_t MINES_AMOUNT = 10;
    static constexpr std::int32_t DEFEATED_BY_AMOUNT = 5;
    static constexpr std::int32_t TARGET_DEPTH = 500;
    static constexpr std::int32_t USE_BOOST_COUNT = 25;
    static constexpr std::int32_t LOCATION_FIND_COUNT = 10;
    // A count past its goal needs no clamping by the caller: 250 against 100 is 250 percent, which
    // is stored as 100 and completes.
    static constexpr std::int32_t BASIC_DEFEAT_COUNT = 100;
    static constexpr std::int32_t ADVANCED_DEFEAT_COUNT = 1000;
    static constexpr std::int32_t SUIT_UNLOCK_COUNT = 28;
    static constexpr std::int32_t SHIP_UNLOCK_COUNT = 16;
    static constexpr std::int32_t COLLECTION_COMPLETE_COUNT = 18;
    static constexpr std::int32_t MAX_STAR_COLLECTIONS_COUNT = 25;

    // The link names by which the game reports the named achievements.
    static inline const std::string LINK_NET_PROFITS = "Net_profits";
    // The text is passed unchanged to the table's link name lookup. If no record is found,
    // getIdByName() gives -1, which setAchievementProgress() ignores, so a misspelt name shows
    // only as a trace line.
    static inline const std::string LINK_LOOK_AT_ME = "Look_at_me";
    static inline const std::string LINK_FULL_BOAT = "Full_Boat";
    static inline const std::string LINK_FANCY_PANTS = "Fancy_Pants";
    // Capitals differ from name to name, as in Bigger_boat beside Full_Boat, so copy the table's
    // text instead of deriving it from the constant.
    static inline const std::string LINK_BIGGER_BOAT = "Bigger_boat";
    static inline const std::string LINK_NEW_TOY = "New_Toy";
    static inline const std::string LINK_TECHNOMANIAC = "Technomaniac";
    static inline const std::string LINK_SHOPAHOLIC = "Shopaholic";
    static inline const std::string LINK_BELONGS_IN_A_MUSEUM = "Belongs_in_a_museum";
    static inline const std::string LINK_COLLECTOMANIAC = "Collectomaniac";
    static inline const std::string LINK_CERTIFIED_RESELLER = "Certified_Reseller";
    static inline const std::string LINK_COLLECTION_COMPLETIONIST = "Collection_Completionist";
    static inline const std::string LINK_GOING_GOING_GONE = "Going_Going_Gone";
    static inline const std::string LINK_DIVE_ADDICTION = "Dive_Addiction";
    static inline const std::string LINK_LOVING_THE_JOB = "Loving_the_job";
    static inline const std::string LINK_PACIFISHTIC = "Pacifishtic";
    static inline const std::string LINK_OUT_OF_YOUR_DEPTH = "Out_of_your_depth";
    static inline const std::string LINK_OCEANOGRAPHER = "Oceanographer";
    static inline const std::string LINK_HI_DAD = "Hi_Dad";
    static inline const std::string LINK_BAD_ON_PORPOISE = "Bad_On_Porpoise";
    static inline const std::string LINK_SASHIMI_SUPPER = "Sashimi_Supper";
    static inline const std::string LINK_SERIAL_KRILLER = "Serial_Kriller";
    static inline const std::string LINK_SWIMMING_WITH_THE_FISHES = "Swimming_with_the_fishes";
    static inline const std::string LINK_PEARL_HUNTER = "Pearl_Hunter";
    static inline const std::string LINK_MASTER_PEARL_HUNTER = "Master_Pearl_Hunter";
    static inline const std::string LINK_CORONATION = "Coronation";
    static inline const std::string LINK_LAST_GASP = "Last_Gasp";
    static inline const std::string LINK_SPLASHED_THE_CASH = "Splashed_the_cash";
    static inline const std::string LINK_FIRST_PLUNGE = "First_Plunge";
    static inline const std::string LINK_ADRENALINE_JUNKIE = "Adrenaline_Junkie";
    static inline const std::string LINK_BUSINESS_IS_BOOMING = "Business_is_booming";
    static inline const std::string LINK_BIRD_SPOTTING = "Bird_Spotting";
    // A new link must also be added to LINKS below. The array's size is deduced from its entries,
    // so a forgotten one gives no compile error. LINKS copies these strings when it is
    // initialized, so it has to stay after them.
    static inline const std::string LINK_SHARK_SURPRISE = "Shark_Surprise";
    // Every link above, once: the list the data checks walk.
    static inline const std::array LINKS{LINK_NET_PROFITS,
                                         LINK_LOOK_AT_ME,
                                         LINK_FULL_BOAT,
                                         LINK_FANCY_PANTS,
                                         LINK_BIGGER_BOAT,
                                         LINK_NEW_TOY,
                                         LINK_TECHNOMANIAC,
                                         LINK_SHOPAHOLIC,
                                         LINK_BELONGS_IN_A_MUSEUM,
                                         LINK_COLLECTOMANIAC,
                                         LINK_CERTIFIED_RESELLER,
                                         LINK_COLLECTION_COMPLETIONIST,
                                         LINK_GOING_GOING_GONE,
                                         LINK_DIVE_ADDICTION,
                                         LINK_LOVING_THE_JOB,
                                         LINK_PACIFISHTIC,
                                         LINK_OUT_OF_YOUR_DEPTH,
                                         LINK_OCEANOGRAPHER,
                                         LINK_HI_DAD,
                                         LINK_BAD_ON_PORPOISE,
                                         LINK_SASHIMI_SUPPER,
                                         LINK_SERIAL_KRILLER,
                                         LINK_SWIMMING_WITH_THE_FISHES,
                                         LINK_PEARL_HUNTER,
                                         LINK_MASTER_PEARL_HUNTER,
                                         LINK_CORONATION,
                                         LINK_LAST_GASP,
                                         LINK_SPLASHED_THE_CASH,
                                         LINK_FIRST_PLUNGE,
                                         LINK_ADRENALINE_JUNKIE,
                                         LINK_BUSINESS_IS_BOOMING,
                                         LINK_BIRD_SPOTTING,
                                         LINK_SHARK_SURPRISE};

    // Keeps the proxy and the table (which may be missing: then there is nothing to track) and
    // loads.
    AchievementManager(SaveProxy& saveState, const game::AchievementsData* table);

    // The rank source for the rank achievements, and the game service for unlocks.
    void setInventory(const InventoryManager* inventory) { this->inventory = inventory; }
    // Setting a link sends nothing by itself; achievements completed earlier reach the service
    // through forceGCSync().
    void setGameService(GameServiceLink link) { gameService = std::move(link); }

    // Replaces the list and the points with what the save holds, so it can be run again. Entries
    // found complete raise no event and no unlock.
    void init() override;

    // Ignores ids outside the list and achievements already complete. Stores at most 100; at
    // 100 or more the achievement completes: its points, its event and its unlock, once.
    void setAchievementProgress(int id, double progressPercent) override;
    // Valid ids run from 1 to the size of the list; 0 gives -1 like any other id outside it.
    double getAchievementProgress(int id) override;
    int getIdByName(const std::string& findName) override;
    // Empty optional means no record. A record's text is returned even when it is an empty string,
    // so callers have to check for both.
    std::optional<std::string> getGoogleRefById(int id) const;

    // Completes the achievements of every rank reached, then, while signed in, asks the
    // service to unlock every complete achievement (true); not signed in, false.
    bool forceGCSync();

    std::int32_t achievementPoints() const { return points; }
    // Read from the table, not summed from progress; 0 without a table.
    std::int32_t totalAchievementPoints() const;
    std::int32_t totalAchievementCount() const;
    // Counted afresh on each call: 100 counts as earned, 99.9 does not.
    std::int32_t achievementsEarned() const;
    // A view of the live list, with id 1 at index 0. init() may reallocate it, so keep no
    // iterators or element references across a reload.
    const std::vector<double>& progressList() const { return progress; }

    // Drops the listeners only; progress and points stay readable.
    void dispose();

private:
    void save();
    // Does not test for sign-in itself: both callers do so first, and a new caller must too.
    void unlock(int id);

    SaveProxy& saveState;
    // May be null, so each use tests it. Totals then read 0, lookups find nothing and completions
    // add no points.
    const game::AchievementsData* table;
    const InventoryManager* inventory = nullptr;
    GameServiceLink gameService;
    // Percentages with the achievement's id minus one as index. init() sets the size, and ids
    // beyond it are refused instead of growing the list.
    std::vector<double> progress;
    // Derived from the complete entries and the table, so it has to change together with progress.
    std::int32_t points = 0;
};

} // namespace utils
