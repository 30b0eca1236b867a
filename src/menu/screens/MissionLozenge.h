// The panel of one mission slot: its name, description and XP reward, with the mission's icon,
// a pie of its progress or, for a completed mission, a tick that plays on cue.
#pragma once

#include "menu/MenuLabels.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace menu {

class MissionLozenge : public platform::Sprite {
public:
    static inline const std::string MISSION_TYPE_OVERALL_PROGRESS = "overall progress";
    static inline const std::string MISSION_TYPE_DIVE_PROGRESS = "dive progress";
    static inline const std::string MISSION_TYPE_TICK = "tick";
    // Descriptions from this length on take the two-line layout.
    static constexpr std::size_t LONG_CHAR_LIMIT = 38;
    static constexpr double PIE_RADIUS = 90;

    // Builds the panel of slot `missionIdx` (1 to 3) in the mode `type` at once.
    MissionLozenge(int missionIdx, std::string type);
    ~MissionLozenge() override;

    const std::string& type() const { return type_; }
    // The tick of a completed mission; none in the other modes.
    const std::shared_ptr<platform::MovieClip>& tickAnim() const { return tickAnimRef; }
    // The panel, with its named children; none when the art is missing.
    const std::shared_ptr<platform::MovieClip>& panel() const { return panel_; }
    // The percentage the pie shows for `percent`: rounded half up, never 100 before the end.
    static int shownPercent(double percent);
    // Whether `description` (as stored) takes the two-line layout.
    static bool isLongLayout(const std::string& description);

    // Plays the tick from where it stands; nothing outside the tick mode.
    void playTickAnim();

    // The panel, progress indicator and tick of a difficulty, and the pie colour.
    static std::string panelName(const std::string& difficulty);
    static std::string progressName(const std::string& difficulty);
    static std::string tickName(const std::string& difficulty);
    static std::uint32_t fillColour(const std::string& difficulty);

private:
    std::shared_ptr<platform::MovieClip> getMissionPanel(const std::string& difficulty);
    std::shared_ptr<platform::MovieClip> getMissionProgressIndicator(const std::string& difficulty);
    void setMissionText(const std::shared_ptr<platform::DisplayObject>& textHolder,
                        const std::string& text);
    void placeInIcon(const std::shared_ptr<platform::DisplayObject>& shown, bool keepFirst);

    std::string type_;
    std::shared_ptr<platform::MovieClip> panel_;
    std::shared_ptr<platform::MovieClip> tickAnimRef;
    MenuLabels labels;
};

} // namespace menu
