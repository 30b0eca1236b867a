// The screen over a paused dive: the three missions with their progress in this dive, resume,
// end dive, supplies, help and the sound switch.
#pragma once

#include "menu/MenuScreen.h"

#include <string>

namespace menu {

class PauseScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "PauseScreen_design";
    static inline const std::string TOP_IN = "topIn";
    static inline const std::string TOP_OUT = "topOut";
    static inline const std::string PAUSE_END_DIVE = "Pause screen end dive";
    static inline const std::string PAUSE_SUPPLIES = "Pause screen supplies";
    static inline const std::string PAUSE_HELP = "Pause screen help";
    static inline const std::string PAUSE_SOUND_FX = "Pause screen sound fx";
    static inline const std::string PAUSE_EXIT = "Pause screen exit";
    static inline const std::string PAUSE_OUT = "Pause screen";
    // The pause screens in one dive after which the missions hint is given up.
    static constexpr int MISSIONS_HINT_DISMISSALS = 2;

    // Over the dive when nesting; back from the supplies or help screen otherwise.
    explicit PauseScreen(bool isNesting = true);

    // Leaves over the top; the dive goes on once the panel has gone.
    void exit();
    // The panel that slides with the clip.
    std::shared_ptr<platform::MovieClip> panel() const;

protected:
    void playOut(bool isNesting) override;

private:
    void playBoth(const std::string& label);
    void onSound();
};

} // namespace menu
