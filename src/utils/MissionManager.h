// The three current missions: drawn at random by difficulty from queues of missions not yet
// started, moved by the statistics' reports, saved slot by slot at once.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "utils/MissionDesc.h"
#include "utils/ProfileService.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
class MissionsData;
}
namespace platform {
class RandomStream;
}

namespace utils {

class SaveProxy;

class MissionManager : public platform::EventDispatcher, public ProfileService {
public:
    static inline const std::string DIFFICULTY_EASY = "easy";
    static inline const std::string DIFFICULTY_HARD = "hard";
    static inline const std::string DIFFICULTY_PRO = "pro";
    static inline const std::string KEY_MISSIONS_STARTED = "MissionsStarted";
    static constexpr int SLOT_COUNT = 3;

    // Keeps the proxy and the table (missing: no missions at all) and loads. Draws come from
    // `random`, the game's gameplay stream when none is given.
    MissionManager(SaveProxy& saveState, const game::MissionsData* table,
                   platform::RandomStream* random = nullptr);

    // Every statistic name that the statistics report, which is what a goal may follow.
    static const std::array<std::string, 36>& statisticNames();

    static std::string slotKey(int slotId) { return "Mission" + std::to_string(slotId); }

    // Loads the slots, drawing a mission for each slot that is missing, unknown or complete.
    void init() override;

    // Slot queries, slot 1 to 3. An empty slot reads as empty texts, 0 and false.
    std::string getMissionName(int slotId) const;
    std::string getMissionDescription(int slotId) const;
    std::string getMissionIcon(int slotId) const;
    std::string getMissionDifficulty(int slotId) const;
    std::int32_t getMissionXPReward(int slotId) const;
    double getMissionCompletePercent(int slotId) const;
    bool missionHasDiveGoal(int slotId) const;
    const MissionDesc* mission(int slotId) const;

    // Every single-dive goal back to 0, in complete missions too. Nothing is written.
    void reportDiveStart();
    // Moves every matching goal of the missions not yet complete and saves their slots; sends
    // one "complete" naming, by slot, the missions this report completed.
    void reportStat(const std::string& statName, const std::optional<std::string>& statParam,
                    std::int32_t increment, std::int32_t overallValue);
    // Replaces the slot's mission with a new draw; the new id, or -1 when nothing could be drawn.
    std::int32_t newMissionForSlot(int slotId);

    const std::vector<std::int32_t>& missionsStarted() const { return started; }
    const std::vector<std::int32_t>& queue(const std::string& difficulty) const;

    void dispose();

private:
    void loadMissionQueues();
    std::unique_ptr<MissionDesc> spawnMission(std::int32_t id);
    // `fillingSlot` (0 to 2) is the slot the draw is for, -1 for none.
    std::optional<std::int32_t> getNextMissionId(const std::string& preferredDifficulty,
                                                 int fillingSlot);
    std::optional<std::int32_t> drawFromQueues(const std::string& preferredDifficulty);
    std::optional<std::int32_t> drawAllowingSlotted(int fillingSlot);
    bool isMissionAvailable(std::int32_t id) const;
    std::vector<std::int32_t>* queueFor(const std::string& difficulty);
    std::int32_t take(std::vector<std::int32_t>& from);
    std::string difficultyOf(std::int32_t id) const;
    std::int32_t highestId() const;
    void startIntoSlot(int index, std::int32_t id);
    void saveSlot(int index);
    void saveStarted();

    SaveProxy& saveState;
    const game::MissionsData* table;
    platform::RandomStream* random;
    std::array<std::unique_ptr<MissionDesc>, SLOT_COUNT> currentMissions;
    std::vector<std::int32_t> started;
    std::vector<std::int32_t> easyQueue;
    std::vector<std::int32_t> hardQueue;
    std::vector<std::int32_t> proQueue;
};

} // namespace utils
