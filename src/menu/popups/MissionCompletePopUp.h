// Celebrates the missions just completed, one after another: the tick, the XP poured into the
// rank bar (or the XP total at the top rank), a rank-up when the bar fills, and the mission
// drawn for the freed slot. Only its OK button closes it.
#pragma once

#include "menu/MenuPopUp.h"
#include "platform/display/MovieClip.h"
#include "platform/events/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Event;
}

namespace menu {

class MissionLozenge;

class MissionCompletePopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "MissionCompletePopUp_design";
    static inline const std::string OUT_NAME = "Mission complete popup";
    static constexpr int FILL_TIME = 30;
    static constexpr int TOP_RANK = 10;
    // Frames between one mission leaving and the next coming in.
    static constexpr int NEXT_MISSION_WAIT = 15;
    static inline const std::string STATE_MISSION_COMPLETE_ANIM = "mission complete";
    static inline const std::string STATE_ADDING_XP = "adding xp";
    static inline const std::string STATE_NEW_RANK_ANIM = "new rank";
    static inline const std::string STATE_NEW_MISSION_ANIM = "new mission";
    static inline const std::string STATE_WAITING_FOR_NEXT_COMPLETE = "waiting for next complete";

    using MissionList = std::array<std::optional<std::int32_t>, 3>;

    MissionCompletePopUp();
    ~MissionCompletePopUp() override;

    // The hub's list: per slot, the id of a mission just completed there, or none.
    void setMissionList(const MissionList& missionList);

    // An XP step of this pop-up raised the rank.
    bool isRankUp() const { return rankUp; }
    const std::string& state() const { return state_; }
    bool isMaxRank() const { return maxRank; }
    double currProgress() const { return progress; }
    int currMission() const { return current; }
    std::shared_ptr<platform::MovieClip> animHolder() const;
    const std::shared_ptr<MissionLozenge>& lozenge() const { return lozenge_; }

    void dispose() override;

private:
    bool takeUpMission();
    bool moreWaiting() const;
    void takeRankFigures();
    void showMission();
    void showMaxRank();
    void showRankLabels();
    void onAddXp();
    void onFrame();
    void onNewRankTriggered();
    void onNewRankDone();
    void onLoadNewMission();
    void onNewMissionDone();
    void onPlaced(platform::Event& event);
    void onOk();
    // Pays what the timeline has not reached yet, as if it had run to its end.
    void settle();
    void creditXp(std::int32_t amount);
    std::shared_ptr<platform::DisplayObject> inAnim(const std::string& path) const;
    void setBar(double scale);
    void setXpTotal(std::int32_t xp);

    MissionList missionList{};
    int current = 0;
    std::int32_t totalMissionXP = 0;
    int thisRankId = 1;
    int nextRankId = 2;
    std::string thisRankName;
    std::string nextRankName;
    std::int32_t rankStartXP = 0;
    std::int32_t rankEndXP = 0;
    bool rankUp = false;
    bool maxRank = false;
    double progress = 0;
    double maxFillProgress = 0;
    double animFillRate = 0;
    std::string state_;
    std::shared_ptr<MissionLozenge> lozenge_;
    // The slot on show has drawn its next mission (or none is on show yet).
    bool slotRenewed = true;
    bool isFirstMission = true;
    int waitTimer = 0;
    platform::ListenerScope signalScope;
    platform::ListenerScope okScope;
};

} // namespace menu
