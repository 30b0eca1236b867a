// What LocalGameService shows on screen: its saved-games picker and its achievements view. The
// drawn implementation lives on the display tree; tests may leave the view out and drive the
// service's picker calls directly.
#pragma once

#include "platform/gameservice/GameService.h"
#include "platform/gameservice/SavedGame.h"

#include <string>
#include <vector>

namespace platform {

struct AchievementEntry {
    std::string id;
    std::string title;      // the id unless the game named it
    std::string unlockedAt; // date text
};

class LocalGameServiceView {
public:
    virtual ~LocalGameServiceView() = default;
    // Shows the picker, or refreshes it after a deletion. `slots` are the ones to list, newest
    // first, at most the request's maximum.
    virtual void showPicker(const SavedGamesPickerRequest& request,
                            const std::vector<SavedGame>& slots) = 0;
    virtual void hidePicker() = 0;
    virtual void showAchievements(const std::vector<AchievementEntry>& unlocked) = 0;
    virtual void hideAchievements() = 0;
};

} // namespace platform
