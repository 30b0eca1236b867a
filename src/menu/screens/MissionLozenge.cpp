// One mission slot drawn as a panel.
#include "menu/screens/MissionLozenge.h"

#include "Main.h"
#include "menu/MenuText.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/trace/Trace.h"
#include "utils/MissionManager.h"
#include "vorn/utils/UICircleFill.h"

#include <cmath>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::TextField;

namespace {

// Builds the whole panel of one mission in the constructor, from the mission manager's data and
// the art of the mission's difficulty. The ART table supplies the panel, pie, tick and colour, and
// the public name helpers all read it through artFor. The constructor fills in the texts, then
// chooses by type and progress what goes into the icon holder: the icon, a pie, or the icon with a
// tick above it. Nothing is refreshed later, so changed progress needs a new lozenge; only the
// tick can still be set going, through playTickAnim.
struct Art {
    const char* difficulty;
    const char* panel;
    const char* progress;
    const char* tick;
    std::uint32_t colour;
};

// The first row doubles as the fallback in artFor, so the order matters there.
constexpr Art ART[] = {
    {"easy", "MissionScreen_EasyPanel", "MissionScreen_ProgressEasy", "MissionComplete_EasyTick",
     0x1FCB17},
    {"hard", "MissionScreen_HardPanel", "MissionScreen_ProgressHard", "MissionComplete_HardTick",
     0xA5A9FF},
    {"pro", "MissionScreen_ProPanel", "MissionScreen_ProgressPro", "MissionComplete_ProTick",
     0xE43F3F},
};

// The art of a difficulty; the missions table names only these three, so any other falls back
// to the easy art with a trace line.
const Art& artFor(const std::string& difficulty) {
    for (const Art& art : ART) {
        if (difficulty == art.difficulty) {
            return art;
        }
    }
    platform::trace("MissionLozenge: no art for the difficulty", difficulty);
    return ART[0];
}

// A null parent, or one that holds no children, gives null, so callers can pass on a failed lookup
// untested.
std::shared_ptr<DisplayObject> child(const std::shared_ptr<DisplayObject>& parent,
                                     const std::string& name) {
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(parent);
    return container ? container->getChildByName(name) : nullptr;
}

} // namespace

std::string MissionLozenge::panelName(const std::string& difficulty) {
    return artFor(difficulty).panel;
}
std::string MissionLozenge::progressName(const std::string& difficulty) {
    return artFor(difficulty).progress;
}
std::string MissionLozenge::tickName(const std::string& difficulty) {
    return artFor(difficulty).tick;
}
std::uint32_t MissionLozenge::fillColour(const std::string& difficulty) {
    return artFor(difficulty).colour;
}

int MissionLozenge::shownPercent(double percent) {
    // Rounds half up: 45.5 gives 46. At 99.6 the rounding gives 100, which is held down to 99,
    // while an exact 100 passes through. A small value such as 0.3 reads as 0.
    const int rounded = static_cast<int>(std::floor(percent + 0.5));
    // A pie that reads 100 % before the mission is done would promise too much.
    return percent < 100 && rounded >= 100 ? 99 : rounded;
}

bool MissionLozenge::isLongLayout(const std::string& description) {
    // The search is for a backslash followed by the letter n, the two characters as stored, and
    // not for a real line break. size() counts bytes, so a character stored in several bytes
    // counts more than once towards the limit.
    return description.size() >= LONG_CHAR_LIMIT || description.find("\\n") != std::string::npos;
}

MissionLozenge::MissionLozenge(int missionIdx, std::string type) : type_(std::move(type)) {
    const utils::MissionManager* missions = Main::missionMan;
    if (missions == nullptr) {
        platform::trace("MissionLozenge: no mission manager");
        // Leaving here or below keeps panel_ and the tick null: the lozenge stays an empty sprite,
        // and playTickAnim does nothing.
        return;
    }
    const std::string difficulty = missions->getMissionDifficulty(missionIdx);
    panel_ = getMissionPanel(difficulty);
    if (!panel_) {
        return;
    }

    if (auto reward = panel_->getChildByName("RewardLabel")) {
        labels.show(reward, *panel_);
    }

    const std::string name = missions->getMissionName(missionIdx);
    const std::string description = missions->getMissionDescription(missionIdx);
    // The description alone decides the layout for both fields, so a long name with a description
    // of 37 plain characters still uses the Short pair.
    const bool isLong = isLongLayout(description);
    const char* shownSuffix = isLong ? "Long" : "Short";
    const char* hiddenSuffix = isLong ? "Short" : "Long";
    for (const char* field : {"MissionName", "MissionDescription"}) {
        if (auto hidden = panel_->getChildByName(std::string(field) + hiddenSuffix)) {
            hidden->setVisible(false);
        }
    }
    setMissionText(panel_->getChildByName(std::string("MissionName") + shownSuffix), name);
    setMissionText(panel_->getChildByName(std::string("MissionDescription") + shownSuffix),
                   description);

    // The reward is shown as plain digits: the panel has no room for grouping.
    if (auto field = MenuLabels::firstField(panel_->getChildByName("MissionReward"))) {
        field->setText(std::to_string(missions->getMissionXPReward(missionIdx)) + "XP");
    }

    // A lambda, so that the icon is created, and a missing one traced, only in the branches that
    // show it.
    auto icon = [&]() -> std::shared_ptr<DisplayObject> {
        auto made = platform::assets().create(missions->getMissionIcon(missionIdx));
        if (!made) {
            platform::trace("MissionLozenge: no icon", missions->getMissionIcon(missionIdx));
        }
        return made;
    };

    if (type_ == MISSION_TYPE_TICK) {
        placeInIcon(icon(), false);
        tickAnimRef = platform::assets().createAs<MovieClip>(tickName(difficulty));
        if (tickAnimRef) {
            // Held on its first frame until playTickAnim is called.
            tickAnimRef->gotoAndStop(1);
            placeInIcon(tickAnimRef, true);
        }
    } else {
        const double percent = missions->getMissionCompletePercent(missionIdx);
        const bool oneDiveGoal = missions->missionHasDiveGoal(missionIdx);
        // A goal for a single dive has no overall progress to show, so outside the dive progress
        // mode it keeps the icon even at 60 percent. Other missions at 60 get the pie, and at 0
        // the icon.
        if ((oneDiveGoal && type_ != MISSION_TYPE_DIVE_PROGRESS) || percent <= 0) {
            placeInIcon(icon(), false);
        } else if (auto indicator = getMissionProgressIndicator(difficulty)) {
            if (auto field = MenuLabels::firstField(indicator->getChildByName("Label"))) {
                field->setText(std::to_string(shownPercent(percent)) + "%");
            }
            if (auto fill = indicator->getChildByNameAs<platform::Sprite>("FillHolder")) {
                // The pie is drawn from the exact percentage and only the label is rounded, so at
                // 99.7 the label reads 99% beside a pie drawn for 99.7.
                vorn::utils::UICircleFill::draw(fill->graphics(), fillColour(difficulty), percent,
                                                PIE_RADIUS);
            }
            placeInIcon(indicator, false);
        }
    }

    addChild(panel_);
}

MissionLozenge::~MissionLozenge() = default;

std::shared_ptr<MovieClip> MissionLozenge::getMissionPanel(const std::string& difficulty) {
    auto made = platform::assets().createAs<MovieClip>(panelName(difficulty));
    if (!made) {
        platform::trace("MissionLozenge: no panel", panelName(difficulty));
    }
    return made;
}

std::shared_ptr<MovieClip>
MissionLozenge::getMissionProgressIndicator(const std::string& difficulty) {
    auto made = platform::assets().createAs<MovieClip>(progressName(difficulty));
    if (!made) {
        platform::trace("MissionLozenge: no progress indicator", progressName(difficulty));
    }
    return made;
}

void MissionLozenge::setMissionText(const std::shared_ptr<DisplayObject>& textHolder,
                                    const std::string& text) {
    auto field = std::dynamic_pointer_cast<TextField>(child(textHolder, "Label"));
    // Also catches a null textHolder, for which child gives null, so textHolder can be
    // dereferenced further down.
    if (!field) {
        return;
    }
    // Setting a text may reset its look; the design's format is put back after.
    const auto format = field->getTextFormat();
    field->setText(MenuText::fromData(text));
    field->setTextFormat(format);
    if (auto parent = textHolder->parent()) {
        // Comes after the text and format are set, so that the label is shown with its final
        // content.
        labels.show(textHolder, *parent);
    }
}

// The icon holder's first child is the design's stand-in: the first picture replaces it, a
// second (the tick) goes above it.
void MissionLozenge::placeInIcon(const std::shared_ptr<DisplayObject>& shown, bool keepFirst) {
    auto holder =
        panel_ ? panel_->getChildByNameAs<DisplayObjectContainer>("MissionIcon") : nullptr;
    if (!holder || !shown) {
        return;
    }
    if (!keepFirst && holder->numChildren() > 0) {
        holder->removeChildAt(0);
    }
    if (keepFirst) {
        holder->addChild(shown);
    } else {
        // Index 0 is the place just emptied, below whatever else the holder contains.
        holder->addChildAt(shown, 0);
    }
}

void MissionLozenge::playTickAnim() {
    if (type_ == MISSION_TYPE_TICK && tickAnimRef) {
        tickAnimRef->play();
    }
}

} // namespace menu
