// The missions screen: rank badge, XP bar or total, and a lozenge per mission slot.
#include "menu/screens/MissionsScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/RanksData.h"
#include "menu/screens/MissionLozenge.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "utils/InventoryManager.h"
#include "utils/TutorialManager.h"

#include <algorithm>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::TextField;

namespace {
// Fills in the player's rank and puts a newly built lozenge into each mission row, all within the
// constructor. The rank badge shows either a bar of the way to the next rank or, at the top rank,
// the XP total. The bar's two ends come from xpRequired, which gives 0 when the ranks table or the
// record is missing. The rows are spread and filled before the screen plays in.
std::int32_t xpRequired(int rank) {
    const auto* record = Main::ranks ? Main::ranks->getParamsById(rank) : nullptr;
    return record ? record->integer("xpRequired") : 0;
}
} // namespace

MissionsScreen::MissionsScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    const int rank = Main::inventory ? Main::inventory->rank() : 1;
    const std::int32_t xp = Main::inventory ? Main::inventory->xpTotal() : 0;

    if (auto indicator = holder->getChildByNameAs<MovieClip>("RankIndicator")) {
        // A rank above TOP_RANK uses the frame of the top one, so 12 shows Rank10.
        indicator->gotoAndStop("Rank" + std::to_string(std::min(rank, TOP_RANK)));
        auto bar = indicator->getChildByName("BarFill");
        auto total = MenuLabels::firstField(indicator->getChildByName("XPTotal"));
        // There is no next rank to measure against here, so the total takes the bar's place.
        if (rank >= TOP_RANK) {
            if (bar) {
                bar->setVisible(false);
            }
            if (total) {
                total->setText(Main::formatCoinCount(xp) + "xp");
            }
        } else {
            if (total) {
                total->setText("");
            }
            const double from = xpRequired(rank);
            const double to = xpRequired(rank + 1);
            // With thresholds of 100 and 300, an XP of 150 gives a scale of 50 / 200, or 0.25.
            // Equal thresholds, as when both lookups give 0, would divide by zero, so the bar then
            // keeps its design width.
            if (bar && to != from) {
                bar->setScaleX((xp - from) / (to - from));
            }
        }
    }

    // The back button spreads with the missions: on a tall screen it would stand over the last.
    spreadRows({"Mission1", "Mission2", "Mission3", "BackButton"});
    for (int slot = 1; slot <= 3; ++slot) {
        auto row =
            holder->getChildByNameAs<DisplayObjectContainer>("Mission" + std::to_string(slot));
        if (!row) {
            continue;
        }
        // The lozenge is added to the row itself and does not take over the placeholder's
        // position.
        if (auto placeholder = row->getChildByName("MissionHolder")) {
            row->removeChild(placeholder);
        }
        // In this mode a mission to be done in one dive shows its icon instead of a pie.
        row->addChild(
            platform::make<MissionLozenge>(slot, MissionLozenge::MISSION_TYPE_OVERALL_PROGRESS));
    }

    playIn();
    trackBackdrop(holder);
    fadeMusic();
    armButton(holder->getChildByName("BackButton"), MISSIONS_SCREEN_BACK);
    // Having seen this screen, the player needs no hint about missions in a dive.
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->cancelStep(utils::TutorialManager::MISSIONS, 1);
    }
}

} // namespace menu
